# Builds the Debian package afresh into BINARY_DIR/package: the packages of earlier versions and
# the staging folder of the last run go first, so the install test finds only this build's.
file(REMOVE_RECURSE ${BINARY_DIR}/package)
execute_process(COMMAND ${CPACK} --config ${BINARY_DIR}/CPackConfig.cmake -B ${BINARY_DIR}/package
  WORKING_DIRECTORY ${BINARY_DIR} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cpack failed: ${result}")
endif()
# The staging copy (the reference series alone are 300 MB) is of no further use.
file(REMOVE_RECURSE ${BINARY_DIR}/package/_CPack_Packages)
