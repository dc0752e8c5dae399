#!/bin/bash
# Runs the archive library's fuzzers one after another, each for a set time (seconds, default
# 600), niced, seeded by make-archive-seeds.sh. Findings (crash-*, leak-*, timeout-*) land in
# fuzz/build/archive-findings/<target>/.
#   fuzz/run-archive-fuzz.sh 600 [zip_headers_fuzz arj_headers_fuzz lzh_headers_fuzz member_deletion_fuzz]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
seconds=${1:-600}
shift || true
targets=${*:-zip_headers_fuzz arj_headers_fuzz lzh_headers_fuzz member_deletion_fuzz}
build=$here/build
nice "$here/build-archive-fuzz.sh" "$build"
"$here/make-archive-seeds.sh" "$build/archive-corpus" >/dev/null
for target in $targets; do
  corpus=$build/archive-corpus/$target
  findings=$build/archive-findings/$target
  mkdir -p "$corpus" "$findings"
  (
    cd "$findings"
    nice "$build/$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
      -rss_limit_mb=1024 -print_final_stats=1 "$corpus" 2>&1 |
      tee "$build/archive-$target-last-run.log" |
      grep -E "^#[0-9]+ +DONE|stat::number_of_executed_units|ERROR|SUMMARY" || true
  )
  echo "$target: findings: $(ls "$findings" | wc -l) file(s) in $findings"
done
