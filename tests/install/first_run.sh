#!/usr/bin/env bash
# A new sysop's first run from an installed tree: install into a scratch prefix, copy the sample
# home directory to a board, check the configuration with svalid (every line "OK!") and test one
# upload at the console. Fails when the installed layout no longer matches what the sample
# configuration names.
# Usage: first_run.sh BUILD_DIR
set -euo pipefail
build=$(realpath "${1:?usage: first_run.sh BUILD_DIR}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
b=$scratch/board

cmake --install "$build" --prefix "$prefix" >/dev/null
# Every sample template, the sysop's too (SysVirus.Msg, SysHeld.Msg), is installed to be copied.
source_board=$(dirname "$(realpath "$0")")/../../board
for template in "$source_board"/*.Msg; do
  [[ -f $prefix/share/sift/board/MSGS/$(basename "$template") ]] ||
    { echo "template $(basename "$template") is not installed" >&2; exit 1; }
done
mkdir -p "$b/PCB" "$b/SIFT/BIN" "$b/UP" "$b/LOG" "$b/NODE1"
cp "$prefix"/bin/* "$b/SIFT/BIN/"
cp -r "$prefix/share/sift/board/." "$b/SIFT/"

# PCBOARD.SYS: graphics at 11, the caller's name at 84, node 1 at 111, conference 0 at 142.
printf '%-144s' '' >"$b/PCB/PCBOARD.SYS"
printf 'Y' | dd of="$b/PCB/PCBOARD.SYS" bs=1 seek=11 conv=notrunc 2>/dev/null
printf '%-25s' 'JOHN CALLER' | dd of="$b/PCB/PCBOARD.SYS" bs=1 seek=84 conv=notrunc 2>/dev/null
printf '\001' | dd of="$b/PCB/PCBOARD.SYS" bs=1 seek=111 conv=notrunc 2>/dev/null
printf '\000\000' | dd of="$b/PCB/PCBOARD.SYS" bs=1 seek=142 conv=notrunc 2>/dev/null
for n in $(seq 1 179); do
  case $n in
    30) echo 'C:\LOG\CALLER' ;; 52) echo 'COM1' ;; 90) echo '1' ;;
    158) echo '4' ;; 159) echo '3F8' ;; 179) echo 'C:\PCB\' ;; *) echo ;;
  esac
done >"$b/PCB/PCBOARD.DAT"
printf '%-33s%s\r\n' 'FILE.ZIP' 'My first upload' >"$b/PCB/UPDESC.1"
: >"$b/LOG/CALLER1"
(cd "$scratch" && echo hello >HELLO.TXT && zip -q "$b/UP/FILE.ZIP" HELLO.TXT)

export DOSDRIVES="C=$b" DOSCONSOLE=raw
# The test machine has no downloaded virus database: the scan runs with the test signature alone
# (without this dos-scan refuses to scan, and sift holds the upload for the sysop).
export SIFT_SCAN_TEST_SIGNATURE_ONLY=yes
unset SIFTER PCBDOOR SIFT_TOOL_REPORT
(cd "$b/SIFT" && BIN/svalid SIFT000.CFG >/dev/null)
if grep -v 'OK!' "$b/SIFT/SVALID.RPT"; then
  echo "the installed sample configuration does not validate clean" >&2
  exit 1
fi
(cd "$b/NODE1" && ../SIFT/BIN/sift 'C:\UP\FILE.ZIP' 'C:\PCB' 'C:\SIFT' LOCAL >/dev/null 2>&1)
if [[ -e $b/NODE1/SIFT.ERR ]]; then
  cat "$b/NODE1/SIFT.ERR" >&2
  exit 1
fi
[[ -f $b/UP/FILE.ZIP ]] || { echo "the upload was not passed" >&2; exit 1; }
grep -q 'New:' "$b/PCB/UPDESC.1" || { echo "no date line in UPDESC.1" >&2; exit 1; }
unzip -z "$b/UP/FILE.ZIP" | grep -q 'has passed FILE.ZIP' || { echo "no pass banner" >&2; exit 1; }
echo "installed, validated clean, upload passed"
