#!/usr/bin/env bash
# sift's own work per upload: the median over 50 runs of a ZIP upload with 100 members through
# classification, every stage of the test sequence and the work directory's removal, with tools
# that exit at once (/bin/true for every tool; then with no runner at all, so that no process is
# started and only sift's own work is left). Goal: below 10 ms.
# Usage: bench/sift_upload.sh BUILD_DIR (a build with -DSIFT_BENCH=ON holding
# bin/sift_upload_driver).
set -euo pipefail
build=$(realpath "${1:?usage: sift_upload.sh BUILD_DIR}")
driver=$build/bin/sift_upload_driver
[[ -x $driver ]] || { echo "no $driver: build it first" >&2; exit 2; }
for mode in true none; do
  dir=$(mktemp -d)
  DOSDRIVES="C=$dir" DOSCONSOLE=raw "$driver" "$dir" "$mode" 50
  rm -rf "$dir"
done
