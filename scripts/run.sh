#!/usr/bin/env bash
# Installs what is missing, builds, and starts the system on its simulated
# servers. Extra arguments go to ztsim (for example --always-open).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
build="${BUILD_DIR:-build}"

# The indicator service, started as the client starts it: from the program
# folder, without arguments (ZeroMQ on 127.0.0.1:17010, TCP on 17011; its log
# is ztdataservice.log there). It stops with this script.
(cd "$build/bin" && exec ./ztdataservice) &
dataservice=$!
trap 'kill "$dataservice" 2>/dev/null || true' EXIT

echo "Running: the simulated load balancer (127.0.0.1:17000), quote, trade and trade-configuration servers"
echo "(17001 to 17003) over the synthetic market of sim/data/market.json, their web side"
echo "(http://127.0.0.1:17080/web/index.html), and the indicator service (127.0.0.1:17010);"
echo "Ctrl-C stops them. No client runs yet."
"$build/bin/ztsim" "$@"
