#!/usr/bin/env bash
# One upload's virus verdict on a database of real size: dos-scan through clamscan (which loads
# the whole database for every scan) against dos-scan through a clamd started here with the
# suite's settings on the same database. Goal: through the daemon at least 10 times faster.
# Usage: bench/scan_daemon.sh BUILD_DIR [DATABASE_DIR]
# BUILD_DIR holds bin/dos-scan and bin/sift-test.ndb. Without DATABASE_DIR a database is made
# with bench/make_virus_db.py (about half a gigabyte, half a minute). Needs hyperfine, clamscan,
# clamd and clamdscan.
set -euo pipefail
. "$(dirname "$0")/private_clamd.sh"
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:?usage: scan_daemon.sh BUILD_DIR [DATABASE_DIR]}")
scan=$build/bin/dos-scan
[[ -x $scan ]] || { echo "no $scan: build it first" >&2; exit 2; }
for tool in hyperfine clamscan clamd clamdscan python3; do
  command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 2; }
done

work=$(mktemp -d)
clamd_pid=
cleanup() {
  [[ -n $clamd_pid ]] && kill "$clamd_pid" 2>/dev/null && wait "$clamd_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
db=${2:-}
if [[ -z $db ]]; then
  db=$work/db
  python3 "$here/make_virus_db.py" "$db" --test-signature "$build/bin/sift-test.ndb"
fi
db=$(realpath "$db")
echo "database: $db ($(du -sh "$db" | cut -f1), $(cat "$db"/* | wc -l) signature lines)"

# The upload as the scan sees it: 50 members of about 20 KiB, unpacked into the work directory.
mkdir -p "$work/WORK"
python3 - "$work/WORK" <<'PY'
import os, random, sys
rng = random.Random(7)
words = [b"board", b"upload", b"sysop", b"node", b"caller", b"archive", b"message", b"door"]
for i in range(50):
    with open(os.path.join(sys.argv[1], "MEMBER%02d.TXT" % i), "wb") as out:
        out.write(b" ".join(rng.choice(words) for _ in range(3500)))
PY

export DOSDRIVES="C=$work" DOSCONSOLE=raw
echo "load before: $(uptime)"
started=$(date +%s.%N)
start_private_clamd "$work" "$db"
echo "clamd ready after $(python3 -c "print(round($(date +%s.%N) - $started, 1))") s"

# Both runs must really use the scanner meant: the daemon's client prints no signature count.
SIFT_CLAMD_CONFIG=$work/clamd.conf "$scan" 'C:\WORK\*.*' >"$work/daemon.out" 2>&1 ||
  { cat "$work/daemon.out"; exit 1; }
if grep -q -e "Known viruses" -e "not using clamd" "$work/daemon.out"; then
  echo "the daemon was not used:" >&2; cat "$work/daemon.out" >&2; exit 1
fi
SIFT_CLAMD_CONFIG=$work/none.conf "$scan" "--database=$db" 'C:\WORK\*.*' >"$work/clamscan.out" 2>&1 ||
  { cat "$work/clamscan.out"; exit 1; }
grep -q "Known viruses" "$work/clamscan.out" || { cat "$work/clamscan.out" >&2; exit 1; }

cat >"$work/by-clamscan" <<SH
#!/bin/sh
SIFT_CLAMD_CONFIG=$work/none.conf exec $scan --database=$db 'C:\WORK\*.*' >/dev/null 2>&1
SH
cat >"$work/by-clamd" <<SH
#!/bin/sh
SIFT_CLAMD_CONFIG=$work/clamd.conf exec $scan 'C:\WORK\*.*' >/dev/null 2>&1
SH
chmod +x "$work/by-clamscan" "$work/by-clamd"
hyperfine -N --style basic --warmup 1 --runs 5 --export-json "$work/clamscan.json" \
  -n clamscan "$work/by-clamscan" >/dev/null
hyperfine -N --style basic --warmup 2 --runs 30 --export-json "$work/clamd.json" \
  -n clamd "$work/by-clamd" >/dev/null
echo "load after: $(uptime)"
python3 - "$work/clamscan.json" "$work/clamd.json" <<'PY'
import json, sys
med = lambda f: json.load(open(f))["results"][0]["median"]
scan, daemon = med(sys.argv[1]), med(sys.argv[2])
print("one upload (50 files, 1 MiB), median:")
print("  dos-scan through clamscan  %8.3f s" % scan)
print("  dos-scan through clamd     %8.3f s" % daemon)
print("  the daemon is %.0fx faster (goal: at least 10x): %s" %
      (scan / daemon, "met" if scan / daemon >= 10 else "MISSED"))
sys.exit(0 if scan / daemon >= 10 else 1)
PY
