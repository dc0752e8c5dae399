#!/bin/bash
# Runs the duplicate checker's header-reader fuzzers (ZIP, ARJ, LZH) one after another, each for
# a set time (seconds, default 600), niced, seeded with archives made by the real archivers
# (whole, cut short, and behind a self-extractor's program). Findings (crash-*, leak-*, timeout-*) land in
# fuzz/build/dupcheck-findings/<kind>/.
#   fuzz/run-dupcheck-fuzz.sh 600 [zip arj lzh]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
seconds=${1:-600}
shift || true
kinds=${*:-zip arj lzh}
build=$here/build
nice "$here/build-dupcheck-fuzz.sh" "$build"

seeds=$(mktemp -d)
trap 'rm -rf "$seeds"' EXIT
(
  cd "$seeds"
  printf 'hello\n' > A.TXT
  head -c 3000 /dev/zero > B.BIN
  printf 'desc\n' > FILE_ID.DIZ
  mkdir -p sub && printf 'deep\n' > sub/C.TXT
  zip -q -r seed.zip A.TXT B.BIN FILE_ID.DIZ sub
  zip -q -z seed-comment.zip A.TXT <<<"a comment" >/dev/null
  arj a -y seed.arj A.TXT B.BIN FILE_ID.DIZ >/dev/null
  # Header levels 2 (jlha's own), 0 and 1.
  jlha a seed.lzh A.TXT B.BIN FILE_ID.DIZ >/dev/null 2>&1 || true
  jlha a0q seed0.lzh A.TXT B.BIN >/dev/null 2>&1 || true
  jlha a1q seed1.lzh A.TXT B.BIN >/dev/null 2>&1 || true
)
for kind in $kinds; do
  corpus=$build/dupcheck-corpus/$kind
  findings=$build/dupcheck-findings/$kind
  mkdir -p "$corpus" "$findings"
  for f in "$seeds"/seed*."$kind"; do
    [ -f "$f" ] || continue
    name=$(basename "$f")
    cp "$f" "$corpus/$name"
    head -c $(( $(stat -c %s "$f") * 2 / 3 )) "$f" > "$corpus/cut-$name"
    { printf 'MZ'; head -c 200 /dev/zero; cat "$f"; } > "$corpus/sfx-$name"
  done
  (
    cd "$findings"
    nice "$build/${kind}_headers_fuzz" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
      -rss_limit_mb=1024 -print_final_stats=1 "$corpus" 2>&1 |
      tee "$build/dupcheck-$kind-last-run.log" |
      grep -E "^#[0-9]+ +DONE|stat::number_of_executed_units|ERROR|SUMMARY" || true
  )
  echo "$kind: findings: $(ls "$findings" | wc -l) file(s) in $findings"
done
