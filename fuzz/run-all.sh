#!/usr/bin/env bash
# Builds every fuzz target as a libFuzzer program with clang (cmake -DSIFT_FUZZ=ON, address and
# undefined-behaviour sanitizers) in its own build tree, makes the seeds (fuzz/make-seeds.sh)
# and runs the targets one after another (or a few at a time), niced, each for the given time;
# then prints one line per target: name, seconds, executions, new findings.
#
#   fuzz/run-all.sh SECONDS [NAME...]    NAME: message_base (or message_base_fuzz); default:
#                                        every fuzz/*_fuzz.cpp
#   SIFT_FUZZ_PARALLEL=2 fuzz/run-all.sh 600     two targets at a time
#
# Build tree: $SIFT_FUZZ_BUILD, default build-fuzz/. Each target keeps, below
# build-fuzz/fuzz-runs/<name>/, its corpus (grown run after run, the seeds beside it), its
# findings (crash-*, leak-*, timeout-*, oom-*) and the log of its last run. Exit 1 when a run
# found something new.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
seconds=${1:?usage: fuzz/run-all.sh SECONDS [NAME...]}
shift
build=${SIFT_FUZZ_BUILD:-$root/build-fuzz}
mkdir -p "$build"
build=$(cd "$build" && pwd)

names=()
if (($#)); then
  for name in "$@"; do names+=("${name%_fuzz}"); done
else
  for source in "$here"/*_fuzz.cpp; do
    name=$(basename "$source" .cpp)
    names+=("${name%_fuzz}")
  done
fi

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DSIFT_FUZZ=ON -DSIFT_TESTS=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
nice cmake --build "$build" --target fuzzers -j"${SIFT_FUZZ_JOBS:-2}"
seeds=$build/fuzz-seeds
bash "$here/make-seeds.sh" "$seeds" "$build"

# The targets' scratch drives (fuzz/scratch_drive.h) on a RAM disk where there is one: the code
# under test syncs what it replaces, and a disk would make that most of the time of a run.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

findings_in() { find "$1" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' \
  -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l; }

# One target's run; its line of the table goes to its run directory's summary.
run_target() {
  local name=$1 program=$build/fuzz/${1}_fuzz run=$build/fuzz-runs/$1
  mkdir -p "$run/corpus" "$run/findings"
  if [ ! -x "$program" ]; then
    printf '%-22s %8s %12s %9s\n' "$name" - - 'no target' >"$run/summary"
    return
  fi
  [ -d "$seeds/$name" ] || mkdir -p "$seeds/$name"
  local dictionary=()
  [ -f "$here/$name.dict" ] && dictionary=(-dict="$here/$name.dict")
  local before start took executions new
  before=$(findings_in "$run/findings")
  echo "== $name: ${seconds}s"
  start=$(date +%s)
  # Absolute paths throughout: a target may change its current directory.
  nice -n 10 "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$run/findings/" "${dictionary[@]}" \
    "$run/corpus" "$seeds/$name" >"$run/last-run.log" 2>&1 || true
  took=$(($(date +%s) - start))
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$run/last-run.log" | tail -1)
  new=$(($(findings_in "$run/findings") - before))
  grep -E '^(==[0-9]+==ERROR|SUMMARY|artifact_prefix)|Test unit written' "$run/last-run.log" |
    sed "s/^/$name: /" | head -5 || true
  printf '%-22s %8s %12s %9s\n' "$name" "$took" "${executions:-?}" "$new" >"$run/summary"
}

# SIFT_FUZZ_PARALLEL targets at once (default 1): each is one process on one core.
lanes=${SIFT_FUZZ_PARALLEL:-1}
for name in "${names[@]}"; do
  while (($(jobs -rp | wc -l) >= lanes)); do wait -n || true; done
  run_target "$name" &
done
wait

found_any=0
table=()
for name in "${names[@]}"; do
  line=$(cat "$build/fuzz-runs/$name/summary")
  table+=("$line")
  read -r _ _ _ new <<<"$line"
  [ "$new" = 0 ] || found_any=1
done

echo
printf '%-22s %8s %12s %9s\n' target seconds executions findings
printf '%s\n' "${table[@]}"
echo "findings: $build/fuzz-runs/<target>/findings/"
exit "$found_any"
