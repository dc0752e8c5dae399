#!/usr/bin/env bash
# A new sysop's first run from an installed tree: install into a scratch prefix; check what the
# install put in place (a man page for every program that renders, the copyright file, the test
# signature under share/sift where the installed dos-scan finds it, the duplicate index's default
# in the prefix's var/lib/sift); copy the sample home directory to a board, check the
# configuration with svalid ("all OK") and test one upload at the console as a user without root
# rights, whose duplicate check must really be made. Fails when the installed layout no longer
# matches what the sample configuration and README name.
# Usage: first_run.sh BUILD_DIR
set -euo pipefail
build=$(realpath "${1:?usage: first_run.sh BUILD_DIR}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"  # the board's user below must reach the prefix and the board
prefix=$scratch/prefix
b=$scratch/board
fail() { echo "$*" >&2; exit 1; }

# The board's user: nobody when run as root (as a board is never run), else the user running this.
as_board_user=()
board_user=$(id -un) board_group=$(id -gn)
if [[ $(id -u) == 0 ]]; then
  board_user=nobody board_group=nogroup
  as_board_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi

cmake --install "$build" --prefix "$prefix" >/dev/null

# A man page for every installed program, and none for anything else; each renders cleanly.
programs=$(ls "$prefix/bin" | LC_ALL=C sort)
pages=$(ls "$prefix/share/man/man1" | sed 's/\.1\.gz$//' | LC_ALL=C sort)
[[ $programs == "$pages" ]] || fail "programs and man pages differ: $programs / $pages"
for p in $programs; do
  page=$prefix/share/man/man1/$p.1.gz
  warnings=$(LC_ALL=C MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "man page of $p: $warnings"
  text=$(LC_ALL=C MANWIDTH=80 man -l "$page" 2>/dev/null)
  for section in NAME SYNOPSIS DESCRIPTION 'SEE ALSO'; do
    grep -q "^$section" <<<"$text" || fail "man page of $p has no $section"
  done
  grep -q "^ *$p - " <<<"$text" || fail "man page of $p does not name it"
done

copyright=$prefix/share/doc/sift/copyright
for field in '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  '^Files: \*$' '^Copyright: ' '^License: MIT$'; do
  grep -q "$field" "$copyright" || fail "copyright file lacks $field"
done

# The test signature is data: under share/sift, where the installed scanner finds it.
[[ -f $prefix/share/sift/sift-test.ndb ]] || fail "no share/sift/sift-test.ndb"
[[ ! -e $prefix/bin/sift-test.ndb ]] || fail "sift-test.ndb among the programs"
mkdir -p "$scratch/scan"
printf '%s%s' 'X5O!P%@AP[4\PZX54(P^)7CC)7}$' 'EICAR-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*' \
  >"$scratch/scan/TEST.COM"
code=0
DOSDRIVES="C=$scratch" SIFT_CLAMD_CONFIG=$scratch/no-clamd.conf SIFT_SCAN_TEST_SIGNATURE_ONLY=yes \
  "$prefix/bin/dos-scan" 'C:\SCAN\*.*' >"$scratch/scan.out" 2>&1 || code=$?
[[ $code == 1 ]] || { cat "$scratch/scan.out" >&2; fail "installed dos-scan: exit $code, not 1"; }

# The duplicate index defaults to <prefix>/var/lib/sift; while that is missing, a check says so
# on standard error and answers 5; made group-writable as README tells, the board's user can
# create the index there.
index=$prefix/var/lib/sift/DUPINDEX.DB
code=0
env -u SIFT_DUPINDEX DOSDRIVES="C=$scratch" "$prefix/bin/dos-zdcs" 'C:\SCAN\TEST.COM' UPLOAD \
  >/dev/null 2>"$scratch/zdcs.err" || code=$?
[[ $code == 5 ]] || fail "dos-zdcs without its index directory: exit $code, not 5"
grep -q "duplicate index $index cannot be used" "$scratch/zdcs.err" ||
  fail "dos-zdcs did not name its default index: $(cat "$scratch/zdcs.err")"
install -d -g "$board_group" -m 2775 "$prefix/var/lib/sift"

# Every sample template, the sysop's too (SysVirus.Msg, SysHeld.Msg), is installed to be copied.
source_board=$(dirname "$(realpath "$0")")/../../board
for template in "$source_board"/*.Msg; do
  [[ -f $prefix/share/sift/board/MSGS/$(basename "$template") ]] ||
    fail "template $(basename "$template") is not installed"
done

mkdir -p "$b/PCB" "$b/SIFT/BIN" "$b/UP" "$b/LOG" "$b/NODE1"
cp "$prefix"/bin/* "$prefix/share/sift/sift-test.ndb" "$b/SIFT/BIN/"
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
chown -R "$board_user:$board_group" "$b"

export DOSDRIVES="C=$b" DOSCONSOLE=raw SIFT_DUPINDEX=$index
# The test machine has no downloaded virus database: the scan runs with the test signature alone
# (without this dos-scan refuses to scan, and sift holds the upload for the sysop).
export SIFT_SCAN_TEST_SIGNATURE_ONLY=yes
unset SIFTER PCBDOOR SIFT_TOOL_REPORT
(cd "$b/SIFT" && "${as_board_user[@]}" BIN/svalid SIFT000.CFG >"$scratch/svalid.out")
summary=$(tr -d '\r' <"$b/SIFT/SVALID.RPT" | grep -v 'OK!$' || true)
if [[ $summary != "34 keys checked: all OK." || $(cat "$scratch/svalid.out") != "$summary" ]]; then
  tr -d '\r' <"$b/SIFT/SVALID.RPT" >&2
  fail "the installed sample configuration does not validate clean"
fi

(cd "$b/NODE1" && "${as_board_user[@]}" ../SIFT/BIN/sift 'C:\UP\FILE.ZIP' 'C:\PCB' 'C:\SIFT' LOCAL \
  >"$scratch/sift.out" 2>&1)
if [[ -e $b/NODE1/SIFT.ERR ]]; then
  cat "$b/NODE1/SIFT.ERR" >&2
  exit 1
fi
[[ -f $b/UP/FILE.ZIP ]] || fail "the upload was not passed"
grep -q 'New:' "$b/PCB/UPDESC.1" || fail "no date line in UPDESC.1"
unzip -z "$b/UP/FILE.ZIP" | grep -q 'has passed FILE.ZIP' || fail "no pass banner"
# The duplicate check was made: no internal error, and the posted upload is in the index the
# board's user created.
if grep -q 'ZDCS internal ERROR' "$scratch/sift.out"; then
  fail "the duplicate check failed for the board's user"
fi
[[ $(stat -c %U "$index") == "$board_user" ]] || fail "the index was not made by the board's user"
# Made in a directory its group shares, it is the group's to write too.
[[ $(stat -c %A:%G "$index") == -rw-rw-???:"$board_group" ]] ||
  fail "the index is not writable by the board's group: $(stat -c %A:%G "$index")"
stats=$("$prefix/bin/dos-zdcs" --stats 2>&1) || true
grep -q 'files: 1 ' <<<"$stats" || fail "the upload is not in the index: $stats"
echo "installed with man pages and copyright, validated clean, upload passed as $board_user"
