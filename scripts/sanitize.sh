#!/usr/bin/env bash
# The sanitizer stage of the test command: the code that reads outside input
# (base library, wire schema, data centre, indicator service, simulator and
# the fuzz corpora replays) built with the address and undefined-behaviour
# sanitizers in a build folder of its own, and its tests run there. Only
# those parts are configured, so the build makes nothing else.
#
#   scripts/sanitize.sh [ctest arguments]
#
# Settings (environment): ZT_SANITIZE_DIR the build folder (build-asan),
# ZT_JOBS build jobs, ZT_TEST_JOBS test jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${ZT_SANITIZE_DIR:-build-asan}"
# -O1 with line tables compiles in half the time of -O2 -g, and the reports
# still name file and line.
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DZT_SANITIZE=address -DZT_INPUT_READERS_ONLY=ON -DZT_BUILD_BENCH=OFF \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
fi
cmake --build "$build" -j "${ZT_JOBS:-$(nproc)}"
# Stack traces for undefined behaviour; a finding fails its test.
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd "$build"
ctest --output-on-failure -j "${ZT_TEST_JOBS:-$(nproc)}" "$@"
