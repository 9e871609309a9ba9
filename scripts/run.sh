#!/usr/bin/env bash
# Installs what is missing, builds, and starts the system on its simulated
# servers. Extra arguments go to ztsim (for example --always-open).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
build="${BUILD_DIR:-build}"
echo "Running: the simulated load balancer (127.0.0.1:17000) and quote server (127.0.0.1:17001)"
echo "over the synthetic market of sim/data/market.json; Ctrl-C stops them. No client runs yet."
exec "$build/bin/ztsim" "$@"
