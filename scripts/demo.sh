#!/usr/bin/env bash
# Installs what is needed, builds the suite and runs it on a sample board made in demo-board/:
# several uploads tested with the real archivers and the real virus scanner.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
scripts/install-deps.sh
cmake -S . -B build -DSIFT_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"
bin="$top/build/bin"

# The board: drive C: is demo-board/c.
board="$top/demo-board"
rm -rf "$board"
c="$board/c"
mkdir -p "$c/PCB" "$c/SIFT/BIN" "$c/SIFT/FAIL" "$c/SIFT/MSGS" "$c/UPLOADS" "$c/WORK"
export DOSDRIVES="C=$c"
export DOSCONSOLE="${DOSCONSOLE:-raw}"
export SIFT_DUPINDEX="$c/SIFT/DUPINDEX.DB"
# Without a downloaded virus database (freshclam) dos-scan refuses to scan; the demo then scans
# with the suite's test signature alone, which finds the EICAR test file and says so.
if ! ls /var/lib/clamav/*.c[lvu]d >/dev/null 2>&1; then
  export SIFT_SCAN_TEST_SIGNATURE_ONLY=yes
fi
for prog in "$bin"/*; do ln -s "$prog" "$c/SIFT/BIN/$(basename "$prog")"; done
cp "$bin"/*.ndb "$bin"/*.hdb "$c/SIFT/BIN/" 2>/dev/null || true
cp board/SIFT000.CFG board/SERROR.DAT "$c/SIFT/"
# The sysop's lists that the sample configuration names.
printf 'PORN\r\nWAREZ\r\n' >"$c/SIFT/TRASHCAN.LST"
: >"$c/SIFT/ADCRC.LST"
printf 'BBSAD.TXT\r\n' >"$c/SIFT/ADNAMES.LST"

say() { printf '\n\033[1;33m== %s\033[0m\n' "$*"; }

# PCBOARD.SYS: one 144-byte record (scripts/pcboard-sys.sh).
. scripts/pcboard-sys.sh
make_pcboard_sys() { pcboard_sys "$@" >"$c/PCB/PCBOARD.SYS"; }

# PCBOARD.DAT: numbered lines; 30 caller log, 52 port, 90 node count, 179 UPDESC directory.
make_pcboard_dat() {
  local i
  for i in $(seq 1 200); do
    case $i in
      30) echo 'C:\PCB\CALLER' ;;
      52) echo 'NONE' ;;
      90) echo '0' ;;
      179) echo 'C:\PCB\' ;;
      *) echo "line $i" ;;
    esac
  done | sed 's/$/\r/' >"$c/PCB/PCBOARD.DAT"
}

make_pcboard_sys Y "JOHN CALLER" 1 0
make_pcboard_dat
: >"$c/PCB/CALLER"

# Uploads.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'A sample program.\r\n' >"$work/README.TXT"
printf 'Sample utility 1.0 - does sample things\r\n' >"$work/FILE_ID.DIZ"
(cd "$work" && zip -q "$c/UPLOADS/GOODFILE.ZIP" README.TXT FILE_ID.DIZ)
(cd "$work" && arj a -y "$c/UPLOADS/GOODFILE.ARJ" README.TXT >/dev/null)
printf 'X5O!P%%@AP[4\\PZX54(P^)7CC)7}$EICAR-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*' >"$work/EICAR.COM"
(cd "$work" && zip -q "$c/UPLOADS/VIRUS.ZIP" EICAR.COM README.TXT)
# A 2x2 GIF87a picture: header, global colour table of 2 entries, one image, trailer.
printf 'GIF87a\002\000\002\000\200\000\000\000\000\000\377\377\377,\000\000\000\000\002\000\002\000\000\002\002\204Q\000;' \
  >"$c/UPLOADS/PICTURE.GIF"

upload_description() {
  # PCBoard's UPDESC file: the description starts at column 34 of the first line.
  printf '%-33s%s\r\n' "$1" "$2" >"$c/PCB/UPDESC."
}

say "sift tests GOODFILE.ZIP (local mode: the sysop's console shows the caller's screen)"
upload_description GOODFILE.ZIP "A sample program, zipped"
(cd "$c/WORK" && "$bin/sift" 'C:\UPLOADS\GOODFILE.ZIP' 'C:\PCB' 'C:\SIFT' LOCAL) || true
printf '\033[0m\n'

# More uploads, each tested by sift as a caller's upload (not LOCAL: the caller log gets a line
# and the description a mark on a failure), then the board's files shown.
printf '%4000s' '' | tr ' ' 'a' >"$work/DATA.TXT"
(cd "$work" && zip -q -0 "$work/DAMAGED.ZIP" DATA.TXT)
python3 - "$work/DAMAGED.ZIP" <<'PY'
import sys
p = sys.argv[1]; b = bytearray(open(p, 'rb').read()); b[100] ^= 1; open(p, 'wb').write(b)
PY
cp "$work/DAMAGED.ZIP" "$c/UPLOADS/BADCRC.ZIP"
printf 'An old text.\r\n' >"$work/OLD.TXT"
touch -d '2001-01-01 12:00' "$work/OLD.TXT"
(cd "$work" && zip -q "$c/UPLOADS/OLDFILE.ZIP" OLD.TXT)
(cd "$work" && lha aq "$c/UPLOADS/GOODFILE.LZH" README.TXT)
(cd "$work" && lha aq "$c/UPLOADS/NESTED.LZH" DAMAGED.ZIP README.TXT)
printf 'TD not a disk image' >"$work/DISK.TD0"
(cd "$work" && zip -q "$c/UPLOADS/DISKIMG.ZIP" DISK.TD0 README.TXT)
printf 'GIF89a\001' >"$c/UPLOADS/BROKEN.GIF"
{ printf 'MZ'; head -c 30 /dev/zero; printf 'PKWARE Inc. self-extractor'; head -c 40 /dev/zero
  cat "$c/UPLOADS/GOODFILE.ZIP"; } >"$c/UPLOADS/SETUP.EXE"
(cd "$c/UPLOADS" && zip -q -A SETUP.EXE)
printf 'program' >"$c/UPLOADS/PROGRAM.COM"
cp "$c/UPLOADS/VIRUS.ZIP" "$c/UPLOADS/INFECTED.ZIP"
: >"$c/PCB/CALLER"

# The outcome as the board sees it: posted when the upload is in its place and there is no
# PCBFail.Txt; otherwise held (the caller log says so) or refused.
outcome() {
  local name=$1
  if grep -q "held for the SysOp" "$c/PCB/CALLER" 2>/dev/null; then
    echo "held for the SysOp (not posted, kept for the sysop)"
  elif [[ -f $c/PCB/PCBFail.Txt || ! -f $c/UPLOADS/$name ]]; then
    echo "refused (not posted)"
  else
    echo "passed (posted)"
  fi
}

show_board() {
  local name=$1
  printf '\n\033[1;36m-- the board after %s\033[0m\n' "$name"
  printf 'outcome:     %s\n' "$(outcome "$name")"
  if [[ -f $c/PCB/PCBFail.Txt ]]; then
    printf 'PCBFail.Txt: %s\n' "$(tr -d '\r' <"$c/PCB/PCBFail.Txt")"
  else
    echo "PCBFail.Txt: none"
  fi
  printf 'description: %s\n' "$(tr -d '\r' <"$c/PCB/UPDESC." | tail -n +1 | paste -sd'|')"
  printf 'caller log:  %s\n' "$(fold -w 64 "$c/PCB/CALLER" | tail -1)"
  printf 'uploads:     %s\n' "$(ls "$c/UPLOADS" | paste -sd' ')"
  printf 'fail dir:    %s\n' "$(ls "$c/SIFT/FAIL" | paste -sd' ')"
  [[ -f $c/WORK/VIRUS.LOG ]] && printf 'VIRUS.LOG:\n%s\n' "$(tr -d '\r' <"$c/WORK/VIRUS.LOG")"
  return 0
}

for upload in GOODFILE.ARJ GOODFILE.LZH BADCRC.ZIP OLDFILE.ZIP NESTED.LZH INFECTED.ZIP DISKIMG.ZIP \
  PICTURE.GIF BROKEN.GIF SETUP.EXE PROGRAM.COM; do
  say "sift tests $upload as a caller's upload"
  upload_description "$upload" "Uploaded by a caller"
  rm -f "$c/PCB/PCBFail.Txt"
  : >"$c/PCB/CALLER"
  (cd "$c/WORK" && "$bin/sift" 'C:\UPLOADS\'"$upload" 'C:\PCB' 'C:\SIFT') || true
  printf '\033[0m\n'
  show_board "$upload"
done

say "sift passes NEWTOOL.ZIP as a caller's upload: advertising removed, FILE_ID.DIZ as the description, banner as the comment"
printf 'A new tool, never seen on this board.\r\n' >"$work/TOOL.DOC"
printf 'Call the Other Board today!\r\n' >"$work/BBSAD.TXT"
printf 'New tool 2.1 - converts things into\r\nother things, quickly.\r\n' >"$work/FILE_ID.DIZ"
(cd "$work" && zip -q "$c/UPLOADS/NEWTOOL.ZIP" TOOL.DOC BBSAD.TXT FILE_ID.DIZ)
printf 'members before: %s\n' "$(unzip -Z1 "$c/UPLOADS/NEWTOOL.ZIP" | paste -sd' ')"
upload_description NEWTOOL.ZIP "Uploaded by a caller"
rm -f "$c/PCB/PCBFail.Txt"
: >"$c/PCB/CALLER"
(cd "$c/WORK" && "$bin/sift" 'C:\UPLOADS\NEWTOOL.ZIP' 'C:\PCB' 'C:\SIFT') || true
printf '\033[0m\n'
show_board NEWTOOL.ZIP
printf 'members after:  %s\n' "$(unzip -Z1 "$c/UPLOADS/NEWTOOL.ZIP" | paste -sd' ')"
printf 'new description (UPDESC):\n%s\n' "$(tr -d '\r' <"$c/PCB/UPDESC.")"
printf 'archive comment (CP437 shown as UTF-8):\n'
unzip -z "$c/UPLOADS/NEWTOOL.ZIP" | tail -n +2 | iconv -f CP437 -t UTF-8 || true

say "sift holds HELDFILE.ZIP for the sysop: the configured scanner (scanpath=) does not exist"
cp "$c/UPLOADS/GOODFILE.ZIP" "$c/UPLOADS/HELDFILE.ZIP"
cp "$c/SIFT/SIFT000.CFG" "$work/SIFT000.CFG"
sed -i 's/^scanpath=.*/scanpath=C:\\SIFT\\BIN\\NOSCAN\r/' "$c/SIFT/SIFT000.CFG"
upload_description HELDFILE.ZIP "Uploaded by a caller"
rm -f "$c/PCB/PCBFail.Txt"
: >"$c/PCB/CALLER"
(cd "$c/WORK" && "$bin/sift" 'C:\UPLOADS\HELDFILE.ZIP' 'C:\PCB' 'C:\SIFT') || true
printf '\033[0m\n'
show_board HELDFILE.ZIP
printf 'SIFT.ERR (last report):\n%s\n' "$(tr -d '\r' <"$c/WORK/SIFT.ERR" | tail -6)"
cp "$work/SIFT000.CFG" "$c/SIFT/SIFT000.CFG"

say "sift on an upload that never arrived"
(cd "$c/WORK" && "$bin/sift" 'C:\UPLOADS\MISSING.ZIP' 'C:\PCB' 'C:\SIFT' LOCAL) || true
printf '\033[0m\n'

say "dos-unzip extracts GOODFILE.ZIP with the real unzip"
mkdir -p "$c/WORK/UNPACK"
"$bin/dos-unzip" -o 'C:\UPLOADS\GOODFILE.ZIP' 'C:\WORK\UNPACK\' && ls -l "$c/WORK/UNPACK"

say "dos-arj lists nothing but extracts GOODFILE.ARJ with the real arj"
mkdir -p "$c/WORK/ARJ"
"$bin/dos-arj" e -iy 'C:\UPLOADS\GOODFILE.ARJ' 'C:\WORK\ARJ\' && ls -l "$c/WORK/ARJ"

say "dos-scan: ClamAV over an unpacked archive that holds the EICAR test file"
mkdir -p "$c/WORK/SCAN"
"$bin/dos-unzip" -o 'C:\UPLOADS\VIRUS.ZIP' 'C:\WORK\SCAN\'
set +e
"$bin/dos-scan" 'C:\WORK\SCAN\*.*'
echo "dos-scan exit code: $? (1 = infected)"
set -e

say "pixspec tests PICTURE.GIF"
set +e
(cd "$c/WORK" && "$bin/pixspec" 'C:\UPLOADS\PICTURE.GIF')
echo "pixspec exit code: $?"
set -e

say "serl runs a tool and hands its exit code on"
set +e
"$bin/serl" 'C:\SIFT\BIN\DOS-TDCHECK' 'C:\UPLOADS\*.TD0'
echo "serl exit code: $?"
set -e

say "scrc adds README.TXT's CRC-32 to the advertising list"
(cd "$c/WORK" && "$bin/scrc" 'C:\SIFT\ADCRC.LST' 'C:\WORK\UNPACK\README.TXT')
cat "$c/SIFT/ADCRC.LST"

say "dos-zdcs indexes the uploads and finds GOODFILE.ARJ as a repacked GOODFILE.ZIP"
"$bin/dos-zdcs" --index 'C:\UPLOADS'
set +e
"$bin/dos-zdcs" 'C:\UPLOADS\GOODFILE.ARJ'
echo "dos-zdcs exit code: $? (3 = 100% duplicate)"
set -e
"$bin/dos-zdcs" --stats

say "svalid checks the sample configuration"
(cd "$c/SIFT" && "$bin/svalid" 'C:\SIFT\SIFT000.CFG') || true
cat "$c/SIFT/SVALID.RPT" 2>/dev/null | head -45 || true

say "the board after the demo: $board"
find "$c" -path "$c/SIFT/BIN" -prune -o -type f -print | sed "s|^$c|C:|" | sort
