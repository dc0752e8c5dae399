#!/bin/sh
# Writes seed inputs for the archive fuzzers, made by the real archivers (zip, arj, jlha): whole
# archives (ZIP with folders, a comment and ZIP64 records; ARJ; LZH header levels 0, 1, 2 and 3),
# each also cut short and behind a program and a shell script. fuzz/make-seeds.sh takes them.
#   fuzz/make-archive-seeds.sh OUTDIR
# Output: OUTDIR/<target>/ for zip_headers_fuzz, arj_headers_fuzz, lzh_headers_fuzz (their own
# kind) and member_deletion_fuzz (every kind).
set -eu
out=${1:?usage: make-archive-seeds.sh OUTDIR}
mkdir -p "$out"
out=$(cd "$out" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
printf 'hello\n' > A.TXT
head -c 3000 /dev/zero > B.BIN
printf 'desc\n' > FILE_ID.DIZ
mkdir -p sub && printf 'deep\n' > sub/C.TXT
zip -q -X -r seed.zip A.TXT B.BIN FILE_ID.DIZ sub
printf 'a comment\n' | zip -q -X -z seed-comment.zip A.TXT >/dev/null
zip -q -X -fz seed64.zip A.TXT sub/C.TXT
arj a -y seed.arj A.TXT B.BIN FILE_ID.DIZ sub/C.TXT >/dev/null
jlha a0q seed0.lzh A.TXT B.BIN sub/C.TXT >/dev/null 2>&1
jlha a1q seed1.lzh A.TXT B.BIN sub/C.TXT >/dev/null 2>&1
jlha a2q seed2.lzh A.TXT B.BIN sub/C.TXT >/dev/null 2>&1
# Level 3 (no writer here makes it): the level-2 headers with every size 4 bytes wide, and the
# header's own CRC-16 taken anew.
python3 - seed2.lzh seed3.lzh <<'PY'
import struct, sys
def crc16(data):
    crc = 0
    for byte in data:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc
src = open(sys.argv[1], "rb").read()
out, p = b"", 0
while p < len(src) and src[p] != 0:
    size = struct.unpack_from("<H", src, p)[0]
    packed = struct.unpack_from("<I", src, p + 7)[0]
    head = bytearray(src[p:p + 24]); head[0:2] = b"\x04\x00"; head[20] = 3
    ext, at, nxt = b"", p + 26, struct.unpack_from("<H", src, p + 24)[0]
    first, crc_at = nxt, 0
    while nxt:
        if src[at] == 0:
            crc_at = 32 + len(ext) + 1
        following = struct.unpack_from("<H", src, at + nxt - 2)[0]
        ext += src[at:at + nxt - 2] + struct.pack("<I", following + 2 if following else 0)
        at, nxt = at + nxt, following
    body = bytes(head) + b"\0" * 4 + struct.pack("<I", first + 2 if first else 0) + ext
    body = bytearray(body[:24] + struct.pack("<I", len(body)) + body[28:])
    if crc_at:
        body[crc_at:crc_at + 2] = b"\0\0"
        body[crc_at:crc_at + 2] = struct.pack("<H", crc16(body))
    body = bytes(body)
    out += body + src[p + size:p + size + packed]
    p += size + packed
open(sys.argv[2], "wb").write(out + b"\0")
PY
for f in seed*.zip seed*.arj seed*.lzh; do
  head -c $(( $(stat -c %s "$f") * 2 / 3 )) "$f" > "cut-$f"
  { printf 'MZ'; head -c 200 /dev/zero; cat "$f"; } > "sfx-$f"
  { printf '#!/bin/sh\nexit 0\n'; cat "$f"; } > "script-$f"
done
for kind in zip arj lzh; do
  mkdir -p "$out/${kind}_headers_fuzz" "$out/member_deletion_fuzz"
  cp ./*."$kind" "$out/${kind}_headers_fuzz/"
  cp ./*."$kind" "$out/member_deletion_fuzz/"
done
echo "seeds in $out"
