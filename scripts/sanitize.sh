#!/usr/bin/env bash
# The sanitizer stage of the test command: the code that reads outside input
# (base library, wire schema, data centre, indicator service, simulator and
# the fuzz corpora replays) built by clang with the address and
# undefined-behaviour sanitizers in a build folder of its own, and its tests
# run there. Only those parts are configured, so the build makes nothing else.
#
#   scripts/sanitize.sh [ctest arguments]
#
# Settings (environment): ZT_SANITIZE_DIR the build folder (build-asan),
# ZT_JOBS build jobs, ZT_TEST_JOBS test jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${ZT_SANITIZE_DIR:-build-asan}"
# clang at -O0 with line tables compiles several times faster than gcc with
# optimisation, the reports still name file and line, and the code meets a
# second compiler's checks beside the main build's gcc.
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DZT_SANITIZE=address -DZT_INPUT_READERS_ONLY=ON -DZT_BUILD_BENCH=OFF \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O0 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O0 -g1 -DNDEBUG"
fi
cmake --build "$build" -j "${ZT_JOBS:-$(nproc)}"
# Stack traces for undefined behaviour; a finding fails its test.
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd "$build"
ctest --output-on-failure -j "${ZT_TEST_JOBS:-$(nproc)}" "$@"
