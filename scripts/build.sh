#!/usr/bin/env bash
# Configures and builds the whole tree in build/ (Ninja, ccache when present).
# Extra arguments go to CMake's configure step, e.g. -DZT_SANITIZE=address
# with BUILD_DIR=build-asan.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
if [ ! -f "$build/build.ninja" ] || [ $# -gt 0 ]; then
  cmake -S . -B "$build" -G Ninja "$@"
fi
jobs="${ZT_JOBS:-$(nproc)}"
cmake --build "$build" -j "$jobs"
