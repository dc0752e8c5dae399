#!/usr/bin/env bash
# Installs what is needed, builds the suite twice (normal, and with the address and
# undefined-behaviour sanitizers) and runs every test in both builds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)
for variant in normal sanitize; do
  dir=build
  flags=(-DSIFT_TESTS=ON)
  if [ "$variant" = sanitize ]; then
    dir=build-sanitize
    flags+=(-DSIFT_SANITIZE=ON)
  fi
  echo "=== $variant build ($dir)"
  cmake -S . -B "$dir" "${flags[@]}" >/dev/null
  cmake --build "$dir" -j"$jobs"
  echo "=== $variant tests"
  (cd "$dir" && ctest --no-tests=error --output-on-failure -j"$jobs")
done
