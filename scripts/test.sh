#!/usr/bin/env bash
# Installs what is missing, builds everything (tests and benchmarks too),
# checks that clang compiles the fuzz targets (ZT_FUZZCHECK=0 skips it) and
# runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
if [ "${ZT_FUZZCHECK:-1}" != 0 ]; then scripts/fuzzcheck.sh; fi
build="${BUILD_DIR:-build}"
jobs="${ZT_TEST_JOBS:-$(nproc)}"
cd "$build"
ctest --output-on-failure -j "$jobs" "$@"
