#!/usr/bin/env bash
# Installs what is missing, builds everything (tests and benchmarks too) and
# runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
build="${BUILD_DIR:-build}"
jobs="${ZT_TEST_JOBS:-$(nproc)}"
cd "$build"
ctest --output-on-failure -j "$jobs" "$@"
