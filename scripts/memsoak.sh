#!/usr/bin/env bash
# A long run of the client for its memory: ztsim at ten times market speed
# (a market open at any hour), ztclient under an Xvfb of its own logged in
# as demo with the day K-line and then the time-share chart of the page
# open, and one line a minute of the client's memory, threads and
# descriptors. Everything runs from a copy of build/bin, so building on
# meanwhile does not disturb it.
#
#   scripts/memsoak.sh OUT_DIR [MINUTES]      (120 minutes by default)
#
# Settings (environment): ZT_SOAK_PORT the first of the ports it uses
# (18400: balance, +1 quote, +2 trade, +3 trade configuration, +10 and +11
# the indicator service, +80 the web side), ZT_SOAK_SPEED market seconds
# per second (10), ZT_SOAK_TOOL a command put before the client (for
# example "heaptrack -o OUT_DIR/heap").
# OUT_DIR/memory.tsv gets the lines (minute, RssAnon and VmRSS in KiB,
# threads, descriptors, CPU seconds); OUT_DIR/ztsim.log and
# OUT_DIR/shot-*.png what ran and what it showed. The run stops by itself.
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:?OUT_DIR}")"
minutes="${2:-120}"
base="${ZT_SOAK_PORT:-18400}"
speed="${ZT_SOAK_SPEED:-10}"
mkdir -p "$out"
bin="$out/bin"
rm -rf "$bin"
cp -a build/bin "$bin"
rm -rf "$bin/log"

/usr/bin/python3 - "$bin" "$base" <<'EOF'
import json, sys
bin, base = sys.argv[1], int(sys.argv[2])
cfg = f"{bin}/cfg/config.json"
doc = json.load(open(cfg, encoding="utf-8-sig"))
doc["BL"]["port"] = base
doc["TCP"]["port"] = base + 1
doc["Trade"]["port"] = base + 2
doc["TradeCfg"]["port"] = base + 3
doc["ZMQ"]["port"] = base + 10
doc["KeyUrl"] = f"http://127.0.0.1:{base + 80}/trade/key"
json.dump(doc, open(cfg, "w", encoding="utf-8"), ensure_ascii=False, indent=4)
svc = f"{bin}/config.json"
doc = json.load(open(svc, encoding="utf-8-sig"))
doc["Net"]["Port"] = str(base + 10)
doc["Net"]["Tcpport"] = str(base + 11)
json.dump(doc, open(svc, "w", encoding="utf-8"), ensure_ascii=False, indent=4)
urls = open(f"{bin}/cfg/urlCfg.json", encoding="utf-8").read().replace("127.0.0.1:17080", f"127.0.0.1:{base + 80}")
open(f"{bin}/cfg/urlCfg.json", "w", encoding="utf-8").write(urls)
EOF

pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

exec 5>"$out/display"
Xvfb -displayfd 5 -screen 0 1920x1080x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$out/display" ] && break; sleep 0.1; done
export DISPLAY=":$(tr -d '\n' <"$out/display")"
unset XAUTHORITY

"$bin/ztsim" --always-open --speed "$speed" --balance-port "$base" --quote-port $((base + 1)) \
  --trade-port $((base + 2)) --tradecfg-port $((base + 3)) --web-port $((base + 80)) \
  --market "$bin/sim/market.json" --accounts "$bin/sim/accounts.json" --web-folder "$bin/sim/web" \
  2>"$out/ztsim.log" &
pids+=($!)
for _ in $(seq 300); do grep -q "web server on" "$out/ztsim.log" && break; sleep 0.1; done

tmp="$out/tmp"
mkdir -p "$tmp" "$out/run"
export TMPDIR="$tmp" XDG_RUNTIME_DIR="$out/run" TZ=Asia/Shanghai ZT_PROGRAM_DIR="$bin/"
# shellcheck disable=SC2086
${ZT_SOAK_TOOL:-} "$bin/ztclient" >"$out/client.log" 2>&1 &
client=$!
pids+=($client)

shot() {
  /usr/bin/python3 -c 'import sys, gi; gi.require_version("Gdk", "3.0"); from gi.repository import Gdk
w = Gdk.get_default_root_window(); Gdk.pixbuf_get_from_window(w, 0, 0, w.get_width(), w.get_height()).savev(sys.argv[1], "png", [], [])' \
    "$out/shot-$1.png" 2>/dev/null || true
}
# Waits (two minutes at most) until a window of that size shows.
wait_window() {
  for _ in $(seq 240); do
    for w in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
      xdotool getwindowgeometry "$w" 2>/dev/null | grep -q "Geometry: $1x$2" && return 0
    done
    sleep 0.5
  done
  echo "no window of $1x$2" >&2
  return 1
}
# Waits (two minutes at most) for the main window: the title, wider than
# the login window.
wait_main() {
  for _ in $(seq 240); do
    for w in $(xdotool search --onlyvisible --name '^默玄台$' 2>/dev/null); do
      [ "$(xdotool getwindowgeometry "$w" 2>/dev/null | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')" -gt 1000 ] 2>/dev/null && return 0
    done
    sleep 0.5
  done
  echo "no main window" >&2
  return 1
}
# The login window, centred: account, Tab, password, Return.
wait_window 460 460
sleep 3
xdotool mousemove $((730 + 244)) $((310 + 198)) click 1
sleep 0.5
xdotool type --delay 50 demo
xdotool key Tab
xdotool type --delay 50 demo123
xdotool key Return
# The main window (its size with the frame depends on the skin), centred:
# a click on its quote list gives it the keys; F8 the day K-line of the
# current contract, F5 its time-share chart.
wait_main
sleep 10
shot main
xdotool mousemove 960 400 click 1
sleep 2
xdotool key F8
sleep 15
shot kline
xdotool key F5
sleep 15
shot timeshare

# The client's process: the tool's child when a tool runs it.
pid="$client"
for _ in $(seq 50); do
  found="$(pgrep -P "$client" -x ztclient || true)"
  [ -n "$found" ] && { pid="$found"; break; }
  [ -z "${ZT_SOAK_TOOL:-}" ] && break
  sleep 0.2
done

printf 'minute\trss_anon_kib\tvm_rss_kib\tthreads\tfds\tcpu_s\n' >"$out/memory.tsv"
tick=$(getconf CLK_TCK)
for ((m = 0; m <= minutes; m++)); do
  [ -r "/proc/$pid/status" ] || { echo "the client ended at minute $m" >>"$out/memory.tsv"; break; }
  anon=$(awk '/^RssAnon:/ {print $2}' "/proc/$pid/status")
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
  threads=$(awk '/^Threads:/ {print $2}' "/proc/$pid/status")
  fds=$(ls "/proc/$pid/fd" | wc -l)
  cpu=$(awk -v t="$tick" '{print ($14 + $15) / t}' "/proc/$pid/stat")
  printf '%d\t%s\t%s\t%s\t%s\t%s\n' "$m" "$anon" "$rss" "$threads" "$fds" "$cpu" >>"$out/memory.tsv"
  [ $((m % 30)) = 0 ] && shot "m$m"
  [ "$m" -lt "$minutes" ] && sleep 60
done
shot end
# A clean end lets a tool in front of the client write its record.
kill -TERM "$client" 2>/dev/null || true
for _ in $(seq 300); do kill -0 "$client" 2>/dev/null || break; sleep 0.1; done
# A client ended by a signal leaves its indicator service behind.
for exe in /proc/[0-9]*/exe; do
  [ "$(readlink "$exe" 2>/dev/null)" = "$bin/ztdataservice" ] && kill "$(basename "$(dirname "$exe")")" 2>/dev/null
done
true
