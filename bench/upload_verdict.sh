#!/usr/bin/env bash
# Upload to verdict: one typical upload, a ZIP of about 1 MB with 50 members, tested by sift on a
# sample board (the sample configuration: every stage on) with the real tools and the virus scan
# through a clamd started here. Prints the time from sift's start to its end, each outside tool's
# share of it, and sift's own time (everything but the tools), from traces of every process the
# run starts (strace -f -e trace=process: a child counts from its fork to its end; see
# bench/tool_times.py), and sift's own processor time in untraced runs (perf stat --no-inherit).
# Goal: sift's own time at most 5% of the total.
# Usage: bench/upload_verdict.sh BUILD_DIR [DATABASE_DIR]
# The board is made in a new directory under TMPDIR (/tmp when unset): TMPDIR=/dev/shm runs it on
# tmpfs, to tell the file system's share from the programs'.
# BUILD_DIR holds bin/ with sift and the adapters. Without DATABASE_DIR the clamd's database is
# the suite's test signature alone (SIFT_SCAN_TEST_SIGNATURE_ONLY=yes), which loads in a moment;
# with one (bench/make_virus_db.py makes a database of real size) the scan is a real board's.
# Needs strace, hyperfine, clamd, clamdscan, zip and python3.
set -euo pipefail
. "$(dirname "$0")/private_clamd.sh"
here=$(cd "$(dirname "$0")" && pwd)
top=$(dirname "$here")
build=$(realpath "${1:?usage: upload_verdict.sh BUILD_DIR [DATABASE_DIR]}")
bin=$build/bin
[[ -x $bin/sift ]] || { echo "no $bin/sift: build it first" >&2; exit 2; }
for tool in strace hyperfine clamd clamdscan zip python3; do
  command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 2; }
done
runs=${UPLOAD_VERDICT_RUNS:-10}
traced_runs=${UPLOAD_VERDICT_TRACED:-7}

work=$(mktemp -d)
clamd_pid=
cleanup() {
  [[ -n $clamd_pid ]] && kill "$clamd_pid" 2>/dev/null && wait "$clamd_pid" 2>/dev/null
  if [[ -n ${UPLOAD_VERDICT_KEEP:-} ]]; then echo "kept: $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

# The board, as scripts/demo.sh lays it out: drive C: with the sample home and one node.
c=$work/c
mkdir -p "$c/PCB" "$c/SIFT/BIN" "$c/SIFT/FAIL" "$c/SIFT/MSGS" "$c/UPLOADS" "$c/WORK" "$c/FILES"
for prog in "$bin"/*; do ln -s "$prog" "$c/SIFT/BIN/$(basename "$prog")"; done
cp "$top/board/SIFT000.CFG" "$top/board/SERROR.DAT" "$c/SIFT/"
cp "$top"/board/*.Msg "$c/SIFT/MSGS/"
printf 'PORN\r\nWAREZ\r\n' >"$c/SIFT/TRASHCAN.LST"
: >"$c/SIFT/ADCRC.LST"
printf 'BBSAD.TXT\r\n' >"$c/SIFT/ADNAMES.LST"
{
  printf '%-6s%-5s%s%-72s%-25.25s%-2s' ' ' '-1' 'Y' ' ' 'JOHN CALLER' ' '
  printf '\001%-30s\000\000' ' '
} >"$c/PCB/PCBOARD.SYS"
for i in $(seq 1 200); do
  case $i in
    30) echo 'C:\PCB\CALLER' ;; 52) echo 'NONE' ;; 90) echo '0' ;; 179) echo 'C:\PCB\' ;;
    *) echo "line $i" ;;
  esac
done | sed 's/$/\r/' >"$c/PCB/PCBOARD.DAT"
: >"$c/PCB/CALLER"

export DOSDRIVES="C=$c" DOSCONSOLE=raw DOSSYSLOG=$work/no-log.sock
export SIFT_DUPINDEX=$c/SIFT/DUPINDEX.DB SIFT_EXIT_STATUS=yes

# The clamd, with the suite's settings (as bench/scan_daemon.sh starts it).
db=${2:-}
if [[ -z $db ]]; then
  db=$work/db
  mkdir -p "$db"
  cp "$bin/sift-test.ndb" "$db/"
  export SIFT_SCAN_TEST_SIGNATURE_ONLY=yes
  database="the suite's test signature alone (SIFT_SCAN_TEST_SIGNATURE_ONLY=yes)"
else
  db=$(realpath "$db")
  database="$db ($(du -sh "$db" | cut -f1))"
fi
export SIFT_CLAMD_CONFIG=$work/clamd.conf
start_private_clamd "$work" "$db"

# The board's file area, 200 archives, in the duplicate index; and the upload: 50 members.
python3 - "$work" <<'PY'
import os, random, sys
rng = random.Random(11)
words = [b"board", b"upload", b"sysop", b"node", b"caller", b"archive", b"message", b"door"]
def text(n):
    return b" ".join(rng.choice(words) + b"%d" % rng.randrange(100000) for _ in range(n))
for i in range(200):
    d = os.path.join(sys.argv[1], "area", "F%03d" % i)
    os.makedirs(d)
    for j in range(3):
        open(os.path.join(d, "FILE%d.TXT" % j), "wb").write(text(300))
src = os.path.join(sys.argv[1], "upload")
os.makedirs(src)
for i in range(49):
    open(os.path.join(src, "PART%02d.DAT" % i), "wb").write(text(1800) + os.urandom(14000))
open(os.path.join(src, "FILE_ID.DIZ"), "wb").write(b"A typical upload - 49 parts\r\n")
PY
for d in "$work"/area/F*; do (cd "$d" && zip -q -X "$c/FILES/$(basename "$d").ZIP" ./*); done
"$bin/dos-zdcs" --index 'C:\FILES' >/dev/null
(cd "$work/upload" && zip -q -X "$work/UPLOAD.ZIP" ./*)

# Each run: the upload arrives fresh, the node's files as the board leaves them for the door,
# and the index forgets the upload the run before posted.
cat >"$work/prepare" <<SH
#!/bin/sh
$bin/dos-zdcs --forget 'C:\\UPLOADS\\FILE.ZIP' >/dev/null
cp $work/UPLOAD.ZIP $c/UPLOADS/FILE.ZIP
rm -f $c/PCB/PCBFail.Txt
printf '%-33s%s\r\n' FILE.ZIP 'A typical upload' >$c/PCB/UPDESC.
SH
cat >"$work/run-sift" <<SH
#!/bin/sh
cd $c/WORK && exec $bin/sift 'C:\\UPLOADS\\FILE.ZIP' 'C:\\PCB' 'C:\\SIFT' >/dev/null 2>&1
SH
chmod +x "$work/prepare" "$work/run-sift"

# One run first: the upload must pass, and the scan must really go through the clamd.
"$work/prepare"
status=0
(cd "$c/WORK" && "$bin/sift" 'C:\UPLOADS\FILE.ZIP' 'C:\PCB' 'C:\SIFT' >"$work/first.out" 2>&1) ||
  status=$?
if [[ $status != 0 ]]; then
  echo "the upload did not pass (exit $status):" >&2
  tr -d '\r' <"$c/WORK/SIFT.ERR" 2>/dev/null | tail -20 >&2
  exit 1
fi
if grep -q -e "not using clamd" -e "Known viruses" "$work/first.out"; then
  echo "the scan did not go through the clamd" >&2
  exit 1
fi

echo "upload: $(stat -c %s "$work/UPLOAD.ZIP") bytes, $(unzip -Z1 "$work/UPLOAD.ZIP" | wc -l) members;" \
  "index: $("$bin/dos-zdcs" --stats | grep 'files:' | sed 's/^ *//')"
echo "virus database: $database"
# The file system matters to sift's own time: every file and directory a run makes is a new
# inode, and ext4 without a journal passes over every inode freed in the last minute (five more
# while its inode table block is unwritten) each time it picks one.
echo "board on: $(df --output=fstype "$work" | tail -1) ($(df --output=target "$work" | tail -1))"
echo "load before: $(uptime)"
hyperfine -N --style basic --warmup 1 --runs "$runs" --prepare "$work/prepare" \
  --export-json "$work/untraced.json" -n sift "$work/run-sift" >/dev/null
# sift's own processor time (user and system, its children not counted), untraced: what sift
# itself costs, without the stops that the trace adds at every start and end of a child.
own_cpu=$work/own-cpu
: >"$own_cpu"
if command -v perf >/dev/null && perf stat --no-inherit -x, -e task-clock true >/dev/null 2>&1; then
  for i in $(seq 1 "$runs"); do
    "$work/prepare"
    (cd "$c/WORK" && perf stat --no-inherit -x, -e task-clock -o "$work/perf.$i" \
      "$bin/sift" 'C:\UPLOADS\FILE.ZIP' 'C:\PCB' 'C:\SIFT' >/dev/null 2>&1)
    grep task-clock "$work/perf.$i" | cut -d, -f1 >>"$own_cpu"
  done
fi
traces=()
for i in $(seq 1 "$traced_runs"); do
  "$work/prepare"
  (cd "$c/WORK" && strace -f --seccomp-bpf -ttt -e trace=process -o "$work/trace.$i" \
    "$bin/sift" 'C:\UPLOADS\FILE.ZIP' 'C:\PCB' 'C:\SIFT' >/dev/null 2>&1)
  traces+=("$work/trace.$i")
done
echo "load after: $(uptime)"
python3 -c "
import json, sys
r = json.load(open(sys.argv[1]))['results'][0]
print('untraced, median of %d runs: %.1f ms (min %.1f ms)' % (len(r['times']), r['median'] * 1000,
                                                            r['min'] * 1000))
" "$work/untraced.json"
TOOL_TIMES_JSON=$work/times.json python3 "$here/tool_times.py" "${traces[@]}"
python3 - "$work/times.json" "$work/untraced.json" "$own_cpu" <<'PY'
import json, statistics, sys
t = json.load(open(sys.argv[1]))
print("traced: sift's own time %.1f%% of the total (the trace's stops at each child's start and "
      "end count as sift's)" % (100 * t["own"] / t["total"]))
untraced = json.load(open(sys.argv[2]))["results"][0]["median"] * 1000
cpu = [float(line) for line in open(sys.argv[3]) if line.strip()]
if not cpu:
    print("sift's own processor time: not measured (perf stat --no-inherit is needed)")
    raise SystemExit(0)
own = statistics.median(cpu)
share = 100 * own / untraced
print("sift's own processor time, untraced: median %.1f ms of %d runs = %.1f%% of the untraced "
      "%.1f ms (goal: at most 5%%): %s" % (own, len(cpu), share, untraced,
                                             "met" if share <= 5 else "MISSED"))
PY
