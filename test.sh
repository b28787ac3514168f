#!/usr/bin/env bash
# Installs what is missing, builds and runs every test with CTest (the benchmarks are compiled
# and started once by the test "benchmarks_build"); then builds the core and its tests with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs those tests too; then, with clang,
# builds the fuzz targets and runs each for a bounded time from its committed seeds.
# NIMBEL_FUZZ_SECONDS=<s> ./test.sh fuzzes longer (10 s per target by default).
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh test

jobs="$(nproc)"
# Line tables only (-g1): backtraces and sanitizer reports keep their files and lines, and the
# builds write half the debug information (a quarter less compile time per file here).
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DNIMBEL_BENCH_IN_ALL=OFF >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

# The sanitizer tree: the core, its tests and the workbook writer they run, at -O1 (as the
# sanitizers advise); the reference series and sample workbooks are the main tree's.
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DNIMBEL_SANITIZE=ON -DNIMBEL_CORE_ONLY=ON -DNIMBEL_GENERATED_DIR="$PWD/build" >/dev/null
cmake --build build-sanitize -j "$jobs"
(cd build-sanitize && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs" -L core)

if command -v clang++ >/dev/null 2>&1; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DNIMBEL_FUZZ=ON \
    -DNIMBEL_FUZZ_SECONDS="${NIMBEL_FUZZ_SECONDS:-10}" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  cmake --build build-fuzz -j "$jobs"
  (cd build-fuzz && ctest --output-on-failure -j "$jobs" -L fuzz)
fi
