#!/usr/bin/env bash
# Installs what is missing, builds, and runs the client on the simulated
# servers: ztsim in the background (extra arguments go to it, for example
# --always-open), then ztclient in the foreground, which starts the
# indicator service ztdataservice itself. Closing the client stops the
# simulator, which keeps what users saved in its state file for the next
# run (README, "Running it"; --state-file none keeps nothing). Without a
# display only the servers run, in the foreground.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
build="${BUILD_DIR:-build}"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: the client cannot be shown, so only the simulated servers run (Ctrl-C stops them):"
  echo "the load balancer (127.0.0.1:17000), the quote, trade and trade-configuration servers (17001 to 17003)"
  echo "and their web side (http://127.0.0.1:17080/web/index.html)."
  exec "$build/bin/ztsim" "$@"
fi

ports="$(mktemp)"
"$build/bin/ztsim" --ports-file "$ports" "$@" &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true; rm -f "$ports"' EXIT

# The simulator writes the ports file once it listens.
for _ in $(seq 1 600); do
  [ -s "$ports" ] && break
  kill -0 "$sim" 2>/dev/null || { echo "ztsim did not start"; exit 1; }
  sleep 0.1
done
[ -s "$ports" ] || { echo "ztsim did not start listening"; exit 1; }

echo "Log in with demo / demo123 (quotes) and 1008600001 / trade123 (trading)."
"$build/bin/ztclient"
