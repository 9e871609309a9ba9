#!/usr/bin/env bash
# Formats the project's own C and C++ files (those git tracks, less the
# generated ones) with clang-format and the root .clang-format.
#
#   scripts/format.sh          rewrites the files in place
#   scripts/format.sh --check  changes nothing; lists what is not formatted
#                              and fails if anything is (the ctest check)
set -euo pipefail
cd "$(dirname "$0")/.."
formatter="${CLANG_FORMAT:-clang-format}"
check=0
if [ "${1:-}" = "--check" ]; then check=1; fi

# Written by scripts/make_pinyin_table.py.
generated='^ztwnd/quote/PinyinTable\.cpp$'

mapfile -t files < <(git ls-files -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' | grep -Ev "$generated")
[ ${#files[@]} -gt 0 ] || { echo "format: no files" >&2; exit 1; }
if [ $check = 1 ]; then
  # The first place each unformatted file differs; nothing when all are formatted.
  if ! printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" "$formatter" --dry-run -Werror --ferror-limit=1; then
    echo "format: files above differ from .clang-format; scripts/format.sh formats them" >&2
    exit 1
  fi
  echo "format: ${#files[@]} files are formatted"
else
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" "$formatter" -i
fi
