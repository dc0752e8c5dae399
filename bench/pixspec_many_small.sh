#!/bin/sh
# Start-up cost: 1,000 pictures of 10 KiB tested one after another in a shell loop, against
# the same loop running cat (target: pixspec at most 0.8x).
# Usage: bench/pixspec_many_small.sh [build-dir]   (default build-pix; needs hyperfine)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build-pix}
pixspec=$(cd "$build/bin" && pwd)/pixspec
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$here/pixspec_make_gifs.py" small "$work" 1000
cd "$work"
cat ./*.GIF >/dev/null
export DOSCONSOLE=raw
hyperfine --warmup 1 --min-runs 5 \
  'for f in P*.GIF; do cat "$f" >/dev/null; done' \
  "for f in P*.GIF; do $pixspec \"\$f\" >/dev/null 2>&1; done" \
  --export-markdown "$work/result.md" >/dev/null
cat "$work/result.md"
