#!/bin/sh
# Whole-program speed on one 64 MiB GIF with 400 frames, page cache warm, side by side:
#   cat FILE >/dev/null      the floor: reading the bytes once
#   pixspec FILE             walk, CRC-32 and report (target: at most 1.0x cat)
#   giftext FILE             a block-by-block GIF reader (target: pixspec faster)
# Usage: bench/pixspec_big_gif.sh [build-dir]   (default build-pix; needs hyperfine)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-pix}
pixspec=$(cd "$build/bin" && pwd)/pixspec
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/pixspec_make_gifs.py" big "$work"
cd "$work"
cat BIG.GIF >/dev/null
ls -l BIG.GIF
export DOSCONSOLE=raw
"$pixspec" BIG.GIF
hyperfine -N --warmup 3 --min-runs 20 \
  'cat BIG.GIF' "$pixspec BIG.GIF" 'giftext BIG.GIF' \
  --export-markdown "$work/result.md" >/dev/null
cat "$work/result.md"
