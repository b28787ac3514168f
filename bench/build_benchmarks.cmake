# Builds the benchmarks in BINARY_DIR and has each list its measurements: every benchmark
# compiles, links and starts, without the time a measurement takes.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR} --target benchmarks
  RESULT_VARIABLE built)
if(NOT built EQUAL 0)
  message(FATAL_ERROR "the benchmarks did not build")
endif()
foreach(benchmark ${BENCHMARKS})
  execute_process(COMMAND ${benchmark} --benchmark_list_tests=true
    RESULT_VARIABLE listed OUTPUT_VARIABLE names ERROR_VARIABLE errors)
  if(NOT listed EQUAL 0 OR names STREQUAL "")
    message(FATAL_ERROR "${benchmark} did not list its measurements (${listed}): ${errors}")
  endif()
endforeach()
