#!/usr/bin/env bash
# The duplicate checker on its two stores side by side, whole program, page cache warm: an SQLite
# file, and a PostgreSQL server on this machine reached over its unix socket (a private cluster,
# started and stopped here by tests/support/postgresql_server.sh, with PostgreSQL's own durable
# settings). Each store gets an index of ARCHIVES archives x 20 members, then:
#   1. one checker at a time, 100 runs each: a copy of a known 50-member upload (exit 3, refused)
#      and a new 50-member upload (exit 0, added again each run): median and 95th percentile;
#   2. 8 checkers at once, each 13 times a new 5-member upload (added) and the copy (refused):
#      wall time, checks per second, median and 95th percentile of one check, wrong answers, and
#      the rows the index holds at the end (none lost, none twice).
# It prints figures and sets no limits; bench/dupcheck_bench.sh holds the SQLite store's limits.
#
#   bench/dupcheck_stores_bench.sh [BUILD_DIR] [ARCHIVES]   (default build-bench and 10000)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build-bench}")
archives=${2:-10000}
bin=$build/bin
for p in dos-zdcs dos-lha dupcheck_fill; do
  [ -x "$bin/$p" ] || { echo "no $p in $bin: build it first (cmake -DSIFT_BENCH=ON)" >&2; exit 2; }
done
zdcs=$bin/dos-zdcs

work=$(mktemp -d)
state=$work/postgresql
cleanup() {
  bash tests/support/postgresql_server.sh stop "$state" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
export DOSCONSOLE=raw TMPDIR=$work
unset DOSDRIVES SIFT_DUPTHRESHOLD SIFT_EXTRACT_LIMIT SIFT_TOOL_REPORT

SIFT_TEST_PG_DURABLE=yes bash tests/support/postgresql_server.sh start "$state"
host=$(sed -n 's/^host=//p' "$state/server")
port=$(sed -n 's/^port=//p' "$state/server")
user=$(sed -n 's/^user=//p' "$state/server")
psql=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)/psql
"$psql" -X -q -h "$host" -p "$port" -U "$user" -d postgres -c "CREATE DATABASE dupbench"

. bench/random_zip.sh  # the current directory is the checkout's top
make_zip U50.ZIP 50
make_zip NEW50.ZIP 50
cp "$work/U50.ZIP" "$work/COPY.ZIP"
for w in $(seq 1 8); do for i in $(seq 1 13); do make_zip "W${w}_$i.ZIP" 5; done; done

files_in_index() { "$zdcs" --stats | awk '/files:/ { print $2 }'; }

for store in sqlite postgresql; do
  if [ "$store" = sqlite ]; then
    export SIFT_DUPINDEX=$work/DUPINDEX.DB
  else
    export SIFT_DUPINDEX="postgresql:///dupbench?host=$host&port=$port&user=$user"
  fi
  echo "== $store: $archives archives x 20 members"
  "$bin/dupcheck_fill" "$SIFT_DUPINDEX" "$archives" 20 | tee "$work/$store.fill"
  code=0
  "$zdcs" "$work/U50.ZIP" UPLOAD >/dev/null || code=$?
  [ "$code" = 0 ] || { echo "FAIL: the first upload gave $code, not 0" >&2; exit 1; }
  python3 bench/dupcheck_timing.py sequential "$zdcs" 100 3 "$work/COPY.ZIP" >"$work/$store.copy"
  python3 bench/dupcheck_timing.py sequential "$zdcs" 100 0 "$work/NEW50.ZIP" >"$work/$store.new"
  before=$(files_in_index)
  python3 bench/dupcheck_timing.py concurrent "$zdcs" 8 13 "$work" "$work/COPY.ZIP" \
    >"$work/$store.eight"
  after=$(files_in_index)
  echo "{\"before\": $before, \"after\": $after}" >"$work/$store.rows"
done

echo
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) cores)"
python3 - "$work" "$archives" <<'EOF'
import json, sys
work, archives = sys.argv[1], int(sys.argv[2])
def load(store, what):
    return json.load(open(f"{work}/{store}.{what}"))
def fill(store):
    return open(f"{work}/{store}.fill").read().strip().split("; ")[-1]
stores = ("sqlite", "postgresql")
rows = [("index of %d archives x 20 members" % archives, [fill(s) for s in stores])]
for what, label in (("copy", "check, 50-member copy (exit 3)"),
                    ("new", "check and add, new 50-member (exit 0)")):
    r = [load(s, what) for s in stores]
    rows.append((label + ": median", ["%.1f ms" % x["median_ms"] for x in r]))
    rows.append((label + ": p95", ["%.1f ms" % x["p95_ms"] for x in r]))
    rows.append((label + ": wrong", ["%d of %d" % (x["wrong"], x["runs"]) for x in r]))
e = [load(s, "eight") for s in stores]
n = [load(s, "rows") for s in stores]
rows.append(("8 checkers at once: checks", ["%d in %.2f s = %.0f/s" % (x["runs"], x["wall_s"], x["checks_per_s"]) for x in e]))
rows.append(("8 checkers at once: median", ["%.1f ms" % x["median_ms"] for x in e]))
rows.append(("8 checkers at once: p95", ["%.1f ms" % x["p95_ms"] for x in e]))
rows.append(("8 checkers at once: wrong answers", [str(x["wrong"]) for x in e]))
rows.append(("8 checkers at once: files in the index", ["%d -> %d (+104 expected)" % (x["before"], x["after"]) for x in n]))
width = max(len(r[0]) for r in rows)
print("%-*s  %-28s %s" % (width, "", "SQLite file", "PostgreSQL (local socket)"))
for label, values in rows:
    print("%-*s  %-28s %s" % (width, label, values[0], values[1]))
bad = [s for s, x, r in zip(stores, e, n) if x["wrong"] or r["after"] - r["before"] != 104]
bad += [s for s in stores for what in ("copy", "new") if load(s, what)["wrong"]]
for s, x in zip(stores, e):
    for w in x["wrong_answers"]:
        print(f"{s}: wrong answer: {w}")
sys.exit(1 if bad else 0)
EOF
