#!/usr/bin/env bash
# Whole-program comparison: scrc on a 256 MiB file against `cat FILE >/dev/null`, page cache warm.
# scrc must stay within 1.4 times cat's time (it reads the file once and runs the suite's fast
# CRC-32 over each block while it is still in the CPU cache).
#
#   bench/scrc_vs_cat.sh [BIN_DIR]      BIN_DIR defaults to build/bin (a release build is best)
set -euo pipefail
cd "$(dirname "$0")/.."
bin_dir=$(realpath "${1:-build/bin}")
scrc="$bin_dir/scrc"
[ -x "$scrc" ] || { echo "no scrc in $bin_dir: build it first" >&2; exit 2; }
command -v hyperfine >/dev/null || { echo "hyperfine is needed (apt-get install hyperfine)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
head -c $((256 * 1024 * 1024)) /dev/urandom >BIG.BIN
: >LIST.ADS
cat BIG.BIN >/dev/null  # into the page cache
cat BIG.BIN >/dev/null

export DOSCONSOLE=raw
unset DOSDRIVES
hyperfine --warmup 3 --runs 20 --export-csv times.csv \
  -n cat "cat BIG.BIN >/dev/null" \
  -n scrc "$scrc LIST.ADS BIG.BIN >/dev/null"

# Mean seconds of each command from hyperfine's CSV (command,mean,stddev,median,...).
cat_s=$(awk -F, '$1 == "cat" { print $2 }' times.csv)
scrc_s=$(awk -F, '$1 == "scrc" { print $2 }' times.csv)
expected=$(tail -n 1 LIST.ADS | tr -d '\r')
echo
printf '%-6s %9.1f ms\n' cat "$(awk -v s="$cat_s" 'BEGIN { print s * 1000 }')"
printf '%-6s %9.1f ms   (%s)\n' scrc "$(awk -v s="$scrc_s" 'BEGIN { print s * 1000 }')" "$expected"
awk -v c="$cat_s" -v s="$scrc_s" 'BEGIN {
  ratio = s / c
  printf "scrc / cat = %.2fx (limit 1.40x)\n", ratio
  exit ratio <= 1.4 ? 0 : 1
}'
