#!/usr/bin/env bash
# Posting a message into a 100 MB message base against posting into an empty one: the medians
# side by side (target: within 1.5x, since a posting reads only record 1 and the length).
# Usage: bench/msgbase_post_bench.sh BUILD_DIR [SCRATCH_DIR [POSTS [BASE_MB]]]
# BUILD_DIR must hold bin/msgbase_post_driver (configure with -DSIFT_BENCH=ON and build the
# msgbase_post_driver target); this script builds nothing.
set -euo pipefail

build_dir=${1:?usage: msgbase_post_bench.sh BUILD_DIR [SCRATCH_DIR [POSTS [BASE_MB]]]}
driver=$(realpath "$build_dir")/bin/msgbase_post_driver
[[ -x $driver ]] || { echo "no $driver: build the msgbase_post_driver target" >&2; exit 2; }

scratch=$(mktemp -d "${2:-${TMPDIR:-/tmp}}/msgbase-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
unset DOSDRIVES  # C: is the host root, so a host path names the bases

"$driver" "$scratch" "${3:-2000}" "${4:-100}"
