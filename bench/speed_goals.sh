#!/usr/bin/env bash
# The speed goals, measured side by side in one run (page cache warm), with the machine's load:
#   CRC-32 in memory (crc32_bench, 1 MiB)        at least 25 GB/s
#   scrc on a 256 MiB file     vs cat FILE        at most 1.0x
#   pixspec on a 64 MiB GIF    vs cat FILE        at most 1.0x
#   1,000 pictures of 10 KiB, pixspec in a shell loop vs the same loop running cat: at most 0.8x
# Usage: bench/speed_goals.sh BUILD_DIR
# BUILD_DIR is a release build with -DSIFT_BENCH=ON holding bin/crc32_bench, bin/scrc and
# bin/pixspec; this script builds nothing. Needs hyperfine and python3. Exit code 1 when a goal
# is missed.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:?usage: speed_goals.sh BUILD_DIR}")
for program in crc32_bench scrc pixspec; do
  [[ -x $build/bin/$program ]] || { echo "no $build/bin/$program: build it first" >&2; exit 2; }
done
command -v hyperfine >/dev/null || { echo "hyperfine is needed" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export DOSCONSOLE=raw
unset DOSDRIVES

echo "load before: $(uptime)"
"$build/bin/crc32_bench" --benchmark_min_time=1 --benchmark_format=json >crc.json 2>/dev/null

head -c $((256 << 20)) /dev/urandom >BIG.BIN
: >LIST.ADS
cat BIG.BIN >/dev/null
hyperfine --style basic --warmup 3 --runs 20 --export-json scrc.json \
  -n cat "cat BIG.BIN >/dev/null" \
  -n scrc "'$build/bin/scrc' LIST.ADS BIG.BIN >/dev/null" >/dev/null
rm BIG.BIN

python3 "$here/pixspec_make_gifs.py" big . >/dev/null
cat BIG.GIF >/dev/null
hyperfine -N --style basic --warmup 3 --runs 20 --export-json big.json \
  -n cat 'cat BIG.GIF' -n pixspec "'$build/bin/pixspec' BIG.GIF" >/dev/null
rm BIG.GIF

mkdir small
python3 "$here/pixspec_make_gifs.py" small small 1000 >/dev/null
cd small
cat ./*.GIF >/dev/null
hyperfine --style basic --warmup 1 --runs 10 --export-json ../small.json \
  -n 'cat loop' 'for f in P*.GIF; do cat "$f" >/dev/null; done' \
  -n 'pixspec loop' "for f in P*.GIF; do '$build/bin/pixspec' \"\$f\" >/dev/null 2>&1; done" \
  >/dev/null
cd ..
echo "load after:  $(uptime)"
echo

python3 - <<'PY'
import json

ok = True
def verdict(good):
    global ok
    ok = ok and good
    return "ok" if good else "MISSED"

crc = {b["name"]: b["bytes_per_second"] / 1e9 for b in json.load(open("crc.json"))["benchmarks"]}
fast = crc["BM_Crc32Update"]
line = f"CRC-32 in memory: {fast:6.1f} GB/s (goal >= 25)  {verdict(fast >= 25)}"
others = [f"{name[8:]} {gbs:.1f} GB/s" for name, gbs in crc.items() if name != "BM_Crc32Update"]
print(line + ("   [" + ", ".join(others) + "]" if others else ""))

# Medians: one stalled run on a shared machine must not decide the verdict.
for path, label, goal in (("scrc.json", "scrc 256 MiB", 1.0), ("big.json", "pixspec 64 MiB GIF", 1.0),
                          ("small.json", "1000-picture loop", 0.8)):
    theirs, ours = json.load(open(path))["results"]
    ratio = ours["median"] / theirs["median"]
    print(f"{label:<20} {ours['median']*1000:9.1f} ms vs {theirs['command']} "
          f"{theirs['median']*1000:9.1f} ms: {ratio:4.2f}x (goal <= {goal}x)  {verdict(ratio <= goal)}")
raise SystemExit(0 if ok else 1)
PY
