#!/usr/bin/env bash
# Installs what is missing, builds everything (tests and benchmarks too),
# checks that clang compiles the fuzz targets (ZT_FUZZCHECK=0 skips it),
# builds the readers of outside input with the address and undefined-behaviour
# sanitizers in build-asan/ and runs their tests there (ZT_SANITIZE_STAGE=0
# skips it), and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
if [ "${ZT_FUZZCHECK:-1}" != 0 ]; then scripts/fuzzcheck.sh; fi
if [ "${ZT_SANITIZE_STAGE:-1}" != 0 ]; then scripts/sanitize.sh; fi
build="${BUILD_DIR:-build}"
jobs="${ZT_TEST_JOBS:-$(nproc)}"
cd "$build"
ctest --output-on-failure -j "$jobs" "$@"
