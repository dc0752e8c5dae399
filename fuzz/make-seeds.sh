#!/usr/bin/env bash
# Makes the seed inputs of every fuzz target, one directory per target (DIR/<thing> for
# fuzz/<thing>_fuzz.cpp), from the real tools' own output wherever a tool makes the format:
# archives from zip, arj and jlha, pictures from giflib's gif2rgb and gifbuild, message bases
# from msgscan --create and postings by the suite's own code, CRC lists from scrc, the board's
# shipped configuration, templates and lists. Small texts that no tool writes (PCBOARD.SYS,
# PCBOARD.DAT, the description files) are written here as the board writes them. Inputs made of
# several files join them with the part marker of fuzz/input_parts.h.
#
#   fuzz/make-seeds.sh DIR [BUILD]      BUILD: the build tree with bin/ (default: build)
#
# The test build runs it as test FuzzSeeds.make; fuzz/run-all.sh runs it for its corpora.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
out=$1
build=$(cd "${2:-$root/build}" && pwd)
bin=$build/bin
poster=$build/tests/msgbase_poster

rm -rf "$out"
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The suite's programs find their files on drive C:, the work directory.
export DOSDRIVES="C=$work"

marker() { printf '\n--part--\n'; }
# seed TARGET NAME: standard input becomes seed NAME of TARGET.
seed() {
  mkdir -p "$out/$1"
  cat >"$out/$1/$2"
}
# cut FILE: the first two thirds of a file, as an interrupted copy leaves it.
cut_short() { head -c $(($(stat -c %s "$1") * 2 / 3)) "$1"; }

# ---- GIF pictures (gif_walk: a control byte, then the picture) ----
python3 -c '
import sys
w, h = 16, 12
sys.stdout.buffer.write(bytes((x * 16 + y) % 256 for y in range(h) for x in range(w) for _ in range(3)))
' >"$work/picture.rgb"
gif2rgb -1 -s 16 12 "$work/picture.rgb" >"$work/photo.gif"
cat >"$work/anim.txt" <<'EOF'
screen width 8
screen height 4
screen colors 4
screen background 0
pixel aspect byte 0
screen map
	rgb 000 000 000 is .
	rgb 255 000 000 is r
	rgb 000 255 000 is g
	rgb 000 000 255 is b
end

netscape loop 0

image
graphics control
	disposal mode 2
	delay 10
	transparent index 0
end
comment
	GB\001\0050A1B2C3Dtail
end
extension ff
	GIFLITE 1.0
end
image top 0
image left 0
image bits 8 by 4
rrrrgggg
rrrrgggg
bbbb....
bbbb....

image
image interlaced
image top 0
image left 0
image bits 8 by 4
gggg....
....rrrr
bbbbbbbb
r.g.b.r.
EOF
gifbuild "$work/anim.txt" >"$work/anim.gif"
for picture in photo anim; do
  gif=$work/$picture.gif
  cut_short "$gif" >"$work/$picture-cut.gif"
  { cat "$gif"; printf 'trailing bytes after the trailer'; } >"$work/$picture-trailing.gif"
  for variant in "$picture" "$picture-cut" "$picture-trailing"; do
    # Control byte: the reading window (0: the default, 1 byte, 7 bytes) and the trace (0x80).
    for control in 00 01 87; do
      { printf "\\x$control"; cat "$work/$variant.gif"; } | seed gif_walk "$variant-$control"
    done
  done
done

# ---- pixspec's description text (description: control, resolution, 0x01, lines by 0xFF) ----
printf '\001[640x480x256]\001Nice 640x480 photo\377second line\377/third' | seed description photo
printf '\023640X480X16\001/Private picture of 800x600 and 1024x768x256 \377 words ' |
  seed description private
printf '\056\001' | seed description empty

# ---- message bases (message_base: base, marker, index; append_message: control byte first) ----
mkdir -p "$work/MSGS"
base_seed() {
  local name=$1
  { cat "$work/MSGS/$name"; marker; cat "$work/MSGS/$name.NDX"; } | seed message_base "$name"
  cat "$work/MSGS/$name" | seed message_base "$name-no-index"
  {
    printf '\001'
    cat "$work/MSGS/$name"
    marker
    cat "$work/MSGS/$name.NDX"
    marker
    printf 'Dear caller,\r\nyour upload was refused.\r\n'
  } | seed append_message "$name"
}
"$bin/msgscan" --create 'C:\MSGS\EMPTY' >/dev/null
base_seed EMPTY
"$bin/msgscan" --create 'C:\MSGS\POSTED' >/dev/null
"$poster" 'C:\MSGS\POSTED' 1 3
base_seed POSTED
# An interrupted posting: the last message cut short, record 1 not yet counting it.
cp "$work/MSGS/POSTED" "$work/MSGS/HALF"
cp "$work/MSGS/POSTED.NDX" "$work/MSGS/HALF.NDX"
"$poster" 'C:\MSGS\HALF' 2 1
head -c 128 "$work/MSGS/POSTED" | dd of="$work/MSGS/HALF" conv=notrunc status=none
truncate -s -100 "$work/MSGS/HALF"
base_seed HALF
# An older board writing to the base: "LOCKED" at bytes 16-21 of record 1.
cp "$work/MSGS/POSTED" "$work/MSGS/LOCKED"
cp "$work/MSGS/POSTED.NDX" "$work/MSGS/LOCKED.NDX"
printf 'LOCKED' | dd of="$work/MSGS/LOCKED" bs=1 seek=16 conv=notrunc status=none
base_seed LOCKED
# A text longer than a message holds (254 text records).
{
  printf '\000'
  cat "$work/MSGS/EMPTY"
  marker
  marker
  for i in $(seq 1 400); do printf 'line %d of a long message: %s\r\n' "$i" "$(printf '%0100d' 0)"; done
} | seed append_message long-text

# ---- configuration files ----
seed tester_config sample <"$root/board/SIFT000.CFG"
sed -e 's/=yes/=ON/; s/=no$/=Disabled/; s/^handshake=2/HANDSHAKE= 2.5 /' \
  -e 's/^okextensions=.*/okextensions=.zip; *; GIF/' "$root/board/SIFT000.CFG" |
  seed tester_config words
grep -v '^scanpath=' "$root/board/SIFT000.CFG" | seed tester_config missing-key
{ cat "$root/board/SIFT000.CFG"; for i in $(seq 1 200); do printf '; comment %d\r\n' "$i"; done; } |
  seed tester_config too-long
{
  printf '\001'
  printf '/D /L /M:640X480\r\nC:\\PCB\\NODE1\\UPDESC\r\nC:\\PCB\\NODE2\\UPDESC\r\n'
  marker
  printf 'C:\\CFG;C:\\BIN'
} | seed pixspec_config two-nodes
{ printf '\007'; printf '/C:OTHER.CFG /N:3 /R:2 /T:1 /P:2 /B:1\r\nC:\\UPDESC\r\n'; } |
  seed pixspec_config options

# ---- the advertising lists (CRC list from scrc, the shipped lists, descriptions) ----
printf 'Call The Sample Board!\r\n' >"$work/BBSAD.TXT"
printf 'another advert\r\n' >"$work/AD2.NFO"
(cd "$work" && "$bin/scrc" 'C:\ADCRC.LST' 'C:\BBSAD.TXT' >/dev/null &&
  "$bin/scrc" 'C:\ADCRC.LST' 'C:\AD2.NFO' >/dev/null)
{
  cat "$work/ADCRC.LST" "$root/board/ADCRC.LST"
  printf ' "DEADBEEF" , "X.NFO"\r\n'
  marker
  cat "$root/board/ADNAMES.LST"
  printf 'BBSAD.TXT\r\n*.NFO\r\n..\\OUTSIDE.TXT\r\n  AD?.TXT   \r\n'
  marker
  cat "$root/board/TRASHCAN.LST"
  printf 'PORN\r\n"WAREZ"\r\n   \r\n'
  marker
  printf 'The best warez collection\r\nA fine utility\r\n'
} | seed advertising_lists board

# ---- CRC-32 (control byte, then bytes) ----
head -c 5000 "$work/photo.gif" | { printf '\x11'; cat; } | seed crc32 picture
printf '\xff123456789' | seed crc32 check-value

# ---- PCBOARD.SYS (one 144-byte record) and PCBOARD.DAT with the conference names ----
. "$root/scripts/pcboard-sys.sh"
pcboard_sys Y "JOHN CALLER" 1 0 | seed pcboard_sys caller
pcboard_sys N "SYSOP" 255 65535 | seed pcboard_sys sysop
# Cut from a whole record on disk: a pipe into head would end the writer early.
pcboard_sys Y "JOHN CALLER" 1 0 >"$work/PCBOARD.SYS"
head -c 100 "$work/PCBOARD.SYS" | seed pcboard_sys short
pcboard_dat() {
  local port=$1 irq=$2 base=$3 nodes=$4 i
  for i in $(seq 1 200); do
    case $i in
      30) echo 'C:\PCB\CALLER' ;;
      31) echo 'C:\PCB\CNAMES' ;;
      52) echo "$port" ;;
      90) echo "$nodes" ;;
      158) echo "$irq" ;;
      159) echo "$base" ;;
      179) echo 'C:\PCB\' ;;
      *) echo "line $i" ;;
    esac
  done | sed 's/$/\r/'
}
conference_names() {
  local i
  for i in $(seq 1 99); do
    case $i in
      10) echo 'C:\MSGS\MAIN' ;;
      43) echo 'C:\MSGS\CONF1' ;;
      *) echo "" ;;
    esac
  done | sed 's/$/\r/'
}
{ printf '\001\000\000'; pcboard_dat NONE 0 0 0; marker; conference_names; } |
  seed pcboard_dat single-node
{ printf '\002\001\000'; pcboard_dat COM2 3 2F8 4; marker; conference_names; } |
  seed pcboard_dat uart
{ printf '\003\002\000'; pcboard_dat PORT1 0 0 4; marker; conference_names; } |
  seed pcboard_dat fossil
{ printf '\003\002\000'; pcboard_dat POR 0 0 4; marker; conference_names; } |
  seed pcboard_dat fossil-without-number
pcboard_dat COM2 3 2F8 4 >"$work/PCBOARD.DAT"
{ printf '\001\000\000'; head -n 100 "$work/PCBOARD.DAT"; } | seed pcboard_dat short

# ---- message templates (the shipped ones) and their values ----
values() {
  printf '%s\r\n' FILE.ZIP PKZIP 03-05-1996 14:07:00 'The Sample Board' 'JOHN CALLER' 12 \
    03-01-1996 WAREZ 01-01-1990 FAILED 'DATE checking' 2.0 03-05-1986 found 1 0 \
    'Eicar-Test-Signature, @SFILENAME@' 'C:\FILES\SAME.ZIP' 'a tool could not run'
}
for template in "$root"/board/*.Msg; do
  { cat "$template"; marker; values; } | seed template_macros "$(basename "$template")"
done
{
  printf 'Your file @F_N@ (@A_T@) @P_F_S@ @R_F@ on @D_T@@T_T@.\r\n@B_N@ @U_N@ @C_N@@N_N@\r\n'
  marker
  values
} | seed template_macros old-codes

# ---- TD0 disk image headers ----
python3 - "$out" <<'PY'
import os, sys
def crc16(data):
    crc = 0
    for byte in data:
        crc ^= byte << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0xA097) & 0xFFFF if crc & 0x8000 else (crc << 1) & 0xFFFF
    return crc
os.makedirs(os.path.join(sys.argv[1], 'td0_header'), exist_ok=True)
for name, sig in (('normal', b'TD'), ('advanced', b'td')):
    head = sig + bytes([0, 0x2A, 0x15, 0x02, 0x01, 0x00, 0x00, 0x02])
    crc = crc16(head)
    with open(os.path.join(sys.argv[1], 'td0_header', name), 'wb') as f:
        f.write(head + bytes([crc & 0xFF, crc >> 8]) + b'image data follows')
PY
printf 'TD not a disk image' | seed td0_header not-an-image

# ---- the description files: UPDESC, $DOOR.NAM, FILE_ID.DIZ, the upload argument ----
diz() {
  printf '  Sample utility 1.0 - does sample things\r\n'
  printf 'A line that is much longer than the forty-six columns of a board description line\r\n'
  printf '\r\n   (c) 1996 Somebody\tTab\033[1m\r\n'
}
{
  printf '%-33s%s\r\n' 'FILE.ZIP        12345  12-16-26' '/A fine utility'
  printf '%31s| its second line\r\n' ''
  marker
  printf 'D:\\UPLOADS\\OTHER.ZIP\r\n| Other upload\r\n\r\n'
  printf 'D:\\UPLOADS\\FILE.ZIP\r\n| /The description\r\n|  and its second line\r\n\r\n'
  printf 'D:\\UPLOADS\\NEXT.ZIP\r\n| Next\r\n\r\n'
  marker
  diz
  marker
  printf 'D:\\UPLOADS\\FILE.ZIP\r\n'
} | seed description_rewrite board
{
  printf 'FILE.ZIP        12345  12-16-26\r\n'
  marker
  printf 'D:\\UPLOADS\\FILE.ZIP\r\n| Not closed\r\nD:\\UPLOADS\\NEXT.ZIP\r\n'
  marker
  for i in $(seq 1 120); do printf 'DIZ line %d\r\n' "$i"; done
  marker
  printf 'D:\\UPLOADS\\FILE.ZIP\r\n'
} | seed description_rewrite long-diz

# ---- FILE_ID.DIZ reflow (the most lines wanted, then the file) ----
{ printf '\035'; diz; } | seed diz_reflow sample
{ printf '\003'; printf '%0300d\r\n' 0 | tr 0 A; diz; } | seed diz_reflow long-line

# ---- step-code descriptions (step_descriptions: two bytes of step code, then SERROR.DAT) ----
{ printf '\x08\x07'; cat "$root/board/SERROR.DAT"; } | seed step_descriptions shipped
{ printf '\x0f\x27'; cat "$root/board/SERROR.DAT"; } | seed step_descriptions not-listed
printf '\x64\x00 100 , "Quoted, with a comma" tail\r\n200\r\nOn the next line\r\n\r\n300,' |
  seed step_descriptions quoted-and-split

# ---- archive headers and member rewrites: archives made by the real archivers (ZIP with a
# comment and ZIP64 records, ARJ, LZH header levels 0 to 3), whole, cut and behind a program ----
bash "$here/make-archive-seeds.sh" "$work/archives" >/dev/null
for dir in "$work"/archives/*/; do
  name=$(basename "$dir")
  mkdir -p "$out/${name%_fuzz}"
  cp "$dir"* "$out/${name%_fuzz}/"
done

# Committed seeds, where a target has them: fuzz/seeds/<thing>/.
if [ -d "$here/seeds" ]; then
  for dir in "$here"/seeds/*/; do
    mkdir -p "$out/$(basename "$dir")"
    cp "$dir"* "$out/$(basename "$dir")/"
  done
fi
echo "seeds: $(find "$out" -type f | wc -l) files for $(find "$out" -mindepth 1 -type d | wc -l) targets in $out"
