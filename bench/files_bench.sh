#!/usr/bin/env bash
# Whole-program timing of the file services against coreutils, side by side in one run:
#   CopyFile of a 256 MiB file            vs  cp            (target: within 1.5x)
#   RemoveTree of a 10,000-file directory vs  rm -rf        (target: within 1.5x)
# Usage: bench/files_bench.sh BUILD_DIR [SCRATCH_DIR]
# BUILD_DIR must hold bin/files_bench_driver (configure with -DSIFT_BENCH=ON and build the
# files_bench_driver target); this script builds nothing. Needs hyperfine and python3.
set -euo pipefail

build_dir=${1:?usage: files_bench.sh BUILD_DIR [SCRATCH_DIR]}
driver=$(realpath "$build_dir")/bin/files_bench_driver
[[ -x $driver ]] || { echo "no $driver: build the files_bench_driver target" >&2; exit 2; }
command -v hyperfine >/dev/null || { echo "hyperfine is needed" >&2; exit 2; }

scratch=$(mktemp -d "${2:-${TMPDIR:-/tmp}}/files-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
unset DOSDRIVES  # C: is the host root, so C:<host path> names any host file

head -c $((256 << 20)) /dev/urandom >"$scratch/source.bin"
"$driver" mktree "$scratch/template" 10000

hyperfine --style basic --warmup 1 --runs 10 \
  --prepare "rm -f '$scratch/dest.bin'; sync" \
  --export-json "$scratch/copy.json" \
  -n CopyFile "'$driver' copy '$scratch/source.bin' '$scratch/dest.bin'" \
  -n cp "cp '$scratch/source.bin' '$scratch/dest.bin'"
cmp "$scratch/source.bin" "$scratch/dest.bin"

hyperfine --style basic --warmup 1 --runs 8 \
  --prepare "rm -rf '$scratch/tree'; cp -a '$scratch/template' '$scratch/tree'; sync" \
  --export-json "$scratch/rmtree.json" \
  -n RemoveTree "'$driver' rmtree '$scratch/tree'" \
  -n 'rm -rf' "rm -rf '$scratch/tree'"

python3 - "$scratch/copy.json" "$scratch/rmtree.json" <<'PY'
import json, sys
# Medians: one stalled run on a shared disk (a journal flush) must not decide the verdict.
worst = 0.0
for path in sys.argv[1:]:
    ours, theirs = json.load(open(path))["results"]
    ratio = ours["median"] / theirs["median"]
    worst = max(worst, ratio)
    # CPU time (user + system) is steadier than wall time on a busy or I/O-bound machine.
    cpu = lambda r: r["user"] + r["system"]
    print(f'{ours["command"]:>10}: median {ours["median"]*1000:8.1f} ms (min {ours["min"]*1000:7.1f})   '
          f'{theirs["command"]:>6}: median {theirs["median"]*1000:8.1f} ms (min {theirs["min"]*1000:7.1f})   '
          f'ratio {ratio:4.2f} ({"ok" if ratio <= 1.5 else "OVER 1.5x"}); '
          f'CPU {cpu(ours)*1000:.0f} ms vs {cpu(theirs)*1000:.0f} ms, '
          f'ratio {cpu(ours)/cpu(theirs):4.2f}')
sys.exit(0 if worst <= 1.5 else 1)
PY
