#!/usr/bin/env bash
# The duplicate checker against a board-sized index, whole program, page cache warm:
#   1. an index of ARCHIVES archives x 20 members (default 100,000; a big board: 1,000,000): a
#      check of a 50-member upload must answer in under 30 ms (median over hyperfine runs), the
#      database must stay under 3,000 bytes an archive (300 MB for 100,000);
#   2. --index over 2,000 ZIP and 2,000 ARJ archives (headers only) at >= 2,000 archives/s;
#   3. 8 checkers at once on the big index (half adding new uploads, half refusing copies) while
#      --index adds 4,000 archives: every answer right, none fails on a busy index, no row lost.
#
#   bench/dupcheck_bench.sh [BUILD_DIR [ARCHIVES]]
#   (BUILD_DIR default build-bench: cmake -DSIFT_BENCH=ON, Release)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build-bench}")
archives_indexed=${2:-100000}
[[ $archives_indexed =~ ^[1-9][0-9]*$ ]] || { echo "ARCHIVES must be a number" >&2; exit 2; }
db_limit=$((archives_indexed * 3000))
bin=$build/bin
for p in dos-zdcs dos-lha dupcheck_fill; do
  [ -x "$bin/$p" ] || { echo "no $p in $bin: build it first" >&2; exit 2; }
done
command -v hyperfine >/dev/null || { echo "hyperfine is needed (apt-get install hyperfine)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export DOSCONSOLE=raw TMPDIR=$work
unset DOSDRIVES SIFT_DUPTHRESHOLD SIFT_EXTRACT_LIMIT
export SIFT_DUPINDEX=$work/DUPINDEX.DB
zdcs=$bin/dos-zdcs
failed=0

# Median of a hyperfine JSON export, in milliseconds.
median_ms() { python3 -c "import json,sys; print('%.1f' % (json.load(open(sys.argv[1]))['results'][0]['median']*1000))" "$1"; }

. bench/random_zip.sh  # the current directory is the checkout's top

expect() {  # expect CODE ARGS...: runs the checker once and checks its exit code
  local want=$1 got=0
  shift
  "$zdcs" "$@" >/dev/null || got=$?
  if [ "$got" != "$want" ]; then echo "FAIL: dos-zdcs $* gave $got, not $want" >&2; failed=1; fi
}

echo "== 1. check time on an index of $archives_indexed archives x 20 members"
"$bin/dupcheck_fill" "$SIFT_DUPINDEX" "$archives_indexed" 20
make_zip U50.ZIP 50
make_zip NEW50.ZIP 50
expect 0 "$work/U50.ZIP" UPLOAD
cp "$work/U50.ZIP" "$work/COPY.ZIP"
(mkdir -p "$work/x" && cd "$work/x" && unzip -q ../U50.ZIP && rm F00[0-4].BIN &&
  for i in 0 1 2 3 4; do head -c 3000 /dev/urandom >N$i.BIN; done &&
  zip -q ../NEAR.ZIP ./*.BIN && arj a -y ../REPACK.ARJ F*.BIN N*.BIN >/dev/null && cd .. && rm -rf x)
expect 3 "$work/COPY.ZIP" UPLOAD
expect 2 "$work/NEAR.ZIP" UPLOAD
expect 2 "$work/REPACK.ARJ" UPLOAD
expect 0 "$work/NEW50.ZIP" UPLOAD
hyperfine -N -i --warmup 5 --runs 60 --export-json "$work/copy.json" "$zdcs $work/COPY.ZIP UPLOAD" | grep -E "Time|Range"
hyperfine -N -i --warmup 5 --runs 60 --export-json "$work/near.json" "$zdcs $work/REPACK.ARJ UPLOAD" | grep -E "Time|Range"
# A new upload is checked and (re)written each run: the whole path of a posted upload.
hyperfine -N -i --warmup 5 --runs 60 --export-json "$work/new.json" "$zdcs $work/NEW50.ZIP UPLOAD" | grep -E "Time|Range"
db_bytes=$(( $(stat -c %s "$SIFT_DUPINDEX") + $(stat -c %s "$SIFT_DUPINDEX-wal" 2>/dev/null || echo 0) ))
copy_ms=$(median_ms "$work/copy.json")
near_ms=$(median_ms "$work/near.json")
new_ms=$(median_ms "$work/new.json")

echo "== 2. --index over 2,000 ZIP and 2,000 ARJ archives"
mkdir -p "$work/area" "$work/msrc"
(cd "$work/msrc" && for i in $(seq 1 20); do head -c $((200 + i * 50)) /dev/urandom >M$i.TXT; done &&
  for k in $(seq 1 50); do
    echo "$k" >M1.TXT
    zip -q "$work/area/Z$k.ZIP" M*.TXT
    arj a -y "$work/area/A$k.ARJ" M*.TXT >/dev/null
  done)
(cd "$work/area" && for k in $(seq 1 50); do for c in $(seq 1 39); do
  cp "Z$k.ZIP" "Z${k}_$c.ZIP"
  cp "A$k.ARJ" "A${k}_$c.ARJ"
done; done && cat ./* >/dev/null)
archives=$(find "$work/area" -type f | wc -l)
idx=$work/AREA.DB
hyperfine -N --warmup 1 --runs 5 --prepare "rm -f $idx $idx-wal $idx-shm" --export-json "$work/index.json" \
  "env SIFT_DUPINDEX=$idx $zdcs --index $work/area" | grep -E "Time|Range"
index_ms=$(median_ms "$work/index.json")
rate=$(awk -v n="$archives" -v ms="$index_ms" 'BEGIN { printf "%.0f", n / (ms / 1000) }')

echo "== 3. 8 checkers at once while --index adds $archives archives"
before=$("$zdcs" --stats | awk '/files:/ { print $2 }')
for w in $(seq 1 8); do for i in $(seq 1 13); do make_zip "W${w}_$i.ZIP" 5; done; done
"$zdcs" --index "$work/area" >"$work/index.out" 2>&1 &
indexer=$!
workers=()
for w in $(seq 1 8); do
  (
    for i in $(seq 1 13); do
      code=0
      "$zdcs" "$work/W${w}_$i.ZIP" UPLOAD >>"$work/out.$w" 2>&1 || code=$?
      echo "new $code" >>"$work/codes.$w"
      code=0
      "$zdcs" "$work/COPY.ZIP" UPLOAD >>"$work/out.$w" 2>&1 || code=$?
      echo "copy $code" >>"$work/codes.$w"
    done
  ) &
  workers+=($!)
done
wait "${workers[@]}"
wait "$indexer" || { echo "FAIL: --index: $(cat "$work/index.out")" >&2; failed=1; }
wrong=$(cat "$work"/codes.* | awk '($1 == "new" && $2 != 0) || ($1 == "copy" && $2 != 3)' | wc -l)
answers=$(cat "$work"/codes.* | wc -l)
after=$("$zdcs" --stats | awk '/files:/ { print $2 }')
expected=$((before + 8 * 13 + archives))
[ "$wrong" = 0 ] || { echo "FAIL: $wrong of $answers answers wrong:" >&2; grep -h "failed" "$work"/out.* | sort | uniq -c >&2; failed=1; }
[ "$after" = "$expected" ] || { echo "FAIL: index holds $after files, expected $expected" >&2; failed=1; }

echo
echo "index of $archives_indexed x 20:  database $((db_bytes / 1000000)) MB (limit $((db_limit / 1000000)))"
echo "check, 50-member copy (3):          median $copy_ms ms (limit 30)"
echo "check, 50-member repack, ARJ (2):   median $near_ms ms (limit 30)"
echo "check and add, new 50-member (0):   median $new_ms ms (limit 30)"
echo "--index, $archives ZIP+ARJ archives:     median $index_ms ms = $rate archives/s (limit 2000)"
echo "8 checkers + --index at once: $answers answers, $wrong wrong; files $before -> $after (expected $expected)"
awk -v a="$copy_ms" -v b="$near_ms" -v c="$new_ms" -v r="$rate" -v d="$db_bytes" -v l="$db_limit" 'BEGIN {
  exit (a < 30 && b < 30 && c < 30 && r >= 2000 && d < l) ? 0 : 1 }' || failed=1
exit $failed
