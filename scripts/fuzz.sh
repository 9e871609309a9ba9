#!/usr/bin/env bash
# Long fuzzing runs: builds the fuzz targets with clang 14, libFuzzer and the
# address and undefined-behaviour sanitizers in build-fuzz/ (CI only checks
# that clang compiles them: scripts/fuzzcheck.sh), then runs each target from its corpus in fuzz/corpus/<target>/.
#
#   scripts/fuzz.sh [TARGET...]          every target when none is named
#
# Settings (environment): ZT_FUZZ_RUNS inputs per target (1000000),
# ZT_FUZZ_CHUNK inputs per fuzzer process (50000), ZT_FUZZ_PARALLEL targets
# at a time (4), ZT_FUZZ_MAX_LEN largest input (65536), ZT_FUZZ_TIMEOUT
# seconds one input may take (10), ZT_JOBS build jobs.
# A target runs as a series of processes, each from the corpus the last one
# left: the configuration and the data centre keep class-wide records that
# the readers add to at every load, and one process of a million inputs
# would slow down with them. Leaks are checked after every input; a
# quarantine smaller than the sanitizer's default keeps that check quick.
# New inputs go to build-fuzz/corpus/<target>/; a crash, hang, leak or
# sanitizer report leaves its input in build-fuzz/findings/<target>/ and the
# log beside it. Copy a finding into fuzz/corpus/<target>/ once it is fixed.
# The last lines give, per target, the inputs run, inputs per second, the
# corpus size and the findings.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build="${BUILD_DIR:-build-fuzz}"
runs="${ZT_FUZZ_RUNS:-1000000}"
chunk="${ZT_FUZZ_CHUNK:-50000}"
parallel="${ZT_FUZZ_PARALLEL:-4}"
maxlen="${ZT_FUZZ_MAX_LEN:-65536}"
timeout="${ZT_FUZZ_TIMEOUT:-10}"

if [ ! -f "$build/build.ninja" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja \
    -DZT_FUZZ=ON -DZT_SANITIZE=address -DZT_BUILD_TESTS=OFF -DZT_BUILD_BENCH=OFF \
    -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link" -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link"
fi
cmake --build "$build" -j "${ZT_JOBS:-$(nproc)}" --target ztfuzz_all

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

run_one() {
  local t="$1"
  local work="$build/corpus/$t" found="$build/findings/$t"
  mkdir -p "$work" "$found" "$build/tmp"
  : >"$found/run.log"
  touch "$found/started"
  local rc=0 done=0 n start
  start=$(date +%s)
  while [ "$rc" = 0 ] && [ "$done" -lt "$runs" ]; do
    n=$((runs - done < chunk ? runs - done : chunk))
    TMPDIR="$PWD/$build/tmp" TZ=Asia/Shanghai \
      ASAN_OPTIONS="detect_leaks=1:quarantine_size_mb=32:abort_on_error=1:symbolize=1" \
      UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
      "$build/fuzz/ztfuzz_$t" -runs="$n" -max_len="$maxlen" -timeout="$timeout" -rss_limit_mb=4096 \
      -print_final_stats=1 -close_fd_mask=1 -artifact_prefix="$found/" "$work" "fuzz/corpus/$t" \
      >>"$found/run.log" 2>&1 || rc=$?
    local before="$done"
    done=$(sed -n 's/^stat::number_of_executed_units: *//p' "$found/run.log" | awk '{s += $1} END {print s + 0}')
    [ "$done" -gt "$before" ] || { [ "$rc" != 0 ] || rc=1; }
  done
  echo "$rc" >"$found/status"
  echo "$done $(($(date +%s) - start))" >"$found/units"
}

pids=()
for t in "${targets[@]}"; do
  [ -x "$build/fuzz/ztfuzz_$t" ] || { echo "no fuzz target $t" >&2; exit 2; }
  run_one "$t" &
  pids+=($!)
  if [ ${#pids[@]} -ge "$parallel" ]; then
    wait "${pids[0]}"
    pids=("${pids[@]:1}")
  fi
done
wait

failed=0
printf '%-20s %10s %10s %14s %s\n' target inputs inputs/s corpus findings
for t in "${targets[@]}"; do
  found="$build/findings/$t"
  log="$found/run.log"
  read -r inputs seconds <"$found/units"
  speed=$((inputs / (seconds > 0 ? seconds : 1)))
  corpus=$(grep -o 'corp: [0-9]*/[0-9a-zA-Z]*' "$log" | tail -1 | cut -d' ' -f2)
  # Only this run's: earlier findings stay until they are copied away.
  findings=$(find "$found" -maxdepth 1 -type f -newer "$found/started" \
    \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  status=$(cat "$found/status")
  [ "$status" = 0 ] && [ "$findings" = 0 ] || failed=1
  printf '%-20s %10s %10s %14s %s\n' "$t" "${inputs:-?}" "${speed:-?}" "${corpus:-?}" \
    "$findings$( [ "$status" = 0 ] || echo " (exit $status, see $log)")"
done
exit "$failed"
