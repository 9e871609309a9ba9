#!/usr/bin/env bash
# CI's check of the fuzz build: every file the fuzz targets are made of
# (their own sources and those of the libraries they link) compiled by
# clang 14, syntax only, with the main build's flags. The instrumented build
# of scripts/fuzz.sh takes a quarter of an hour on 2 cores; this takes a few
# minutes and finds what clang refuses before a fuzzing run does.
#
#   scripts/fuzzcheck.sh        after scripts/build.sh (generated headers)
#
# Settings (environment): BUILD_DIR the main build (build), ZT_JOBS jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
jobs="${ZT_JOBS:-$(nproc)}"
mapfile -t targets < <(ninja -C "$build" -t targets all | grep -oE '^[^:]*ztfuzz_replay_[a-z_]+:' | grep -v CMakeFiles | tr -d : | sort -u)
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in $build" >&2; exit 1; }
ninja -C "$build" -t commands "${targets[@]}" | python3 -c '
import os, re, shlex, sys
compilers = re.compile(r"(c\+\+|g\+\+|cc|gcc|clang|clang\+\+)(-[0-9]+)?$")
seen = set()
for line in sys.stdin:
    words = shlex.split(line)
    if "-c" not in words:
        continue
    # The compiler comes after cmake -E env, its settings (a setting whose
    # path ends in a folder named like a compiler is not one) and ccache.
    at = next(i for i, w in enumerate(words) if "=" not in w and compilers.match(os.path.basename(w)))
    compiler = "clang++-14" if words[at].endswith("++") else "clang-14"
    args, skip = [], False
    for w in words[at + 1:]:
        if skip:
            skip = False
            continue
        if w in ("-o", "-MT", "-MF"):
            skip = True
            continue
        if w == "-MD":
            continue
        args.append(w)
    source = args[-1]
    if source in seen:
        continue
    seen.add(source)
    # Errors only: warnings are for the main build.
    print(shlex.join([compiler, "-fsyntax-only", "-w"] + args))
' >"$build/fuzzcheck.commands"
count=$(wc -l <"$build/fuzzcheck.commands")
# Each line is one compile; a failing one prints its errors and fails the check.
(cd "$build" && tr '\n' '\0' <fuzzcheck.commands | xargs -0 -P "$jobs" -I{} sh -c '{}')
echo "fuzzcheck: $count files compile with clang 14"
