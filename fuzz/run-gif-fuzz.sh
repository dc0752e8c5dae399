#!/bin/sh
# Runs the GIF walk fuzzer for a set time (seconds, default 600), seeded with a few valid and
# damaged pictures. Findings (crash-*, leak-*, timeout-*) land in fuzz/build/findings/.
#   fuzz/run-gif-fuzz.sh 600
set -eu
here=$(cd "$(dirname "$0")" && pwd)
seconds=${1:-600}
build=$here/build
"$here/build-gif-fuzz.sh" "$build/gif_walk_fuzz"
corpus=$build/corpus
findings=$build/findings
mkdir -p "$corpus" "$findings"

# Seeds: the control byte (window size 7, trace on) and then a small picture, whole and cut.
python3 - "$corpus" <<'PY'
import os, struct, sys
corpus = sys.argv[1]
def sub(data):
    out = b''
    while data:
        out += bytes([min(255, len(data))]) + data[:255]
        data = data[255:]
    return out + b'\0'
table = bytes(range(256)) * 3
head = b'GIF89a' + struct.pack('<HHBBB', 640, 480, 0xF7, 0, 0) + table
gce = b'!\xf9' + sub(b'\x04\x00\x0a\x00')
brand = b'!\xfe' + sub(b'GB\x01\x050A1B2C3Dtail')
lite = b'!\xff' + sub(b'GIFLITE 1.0')
image = b',' + struct.pack('<HHHHB', 0, 0, 16, 16, 0x81) + bytes(12) + b'\x08' + sub(bytes(600))
good = head + gce + brand + lite + image + b';'
seeds = {'good': good, 'trailing': good + b'x' * 50, 'cut': good[:-40], 'noblock': good[:-1] + b'\0',
         'tiny': b'GIF87a' + struct.pack('<HHBBB', 1, 1, 0, 0, 0) + b';'}
for name, data in seeds.items():
    for control in (0x87, 0x00, 0x01):
        with open(os.path.join(corpus, f'{name}-{control:02x}'), 'wb') as f:
            f.write(bytes([control]) + data)
PY

cd "$findings"
"$build/gif_walk_fuzz" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=1024 \
  -print_final_stats=1 "$corpus" 2>&1 | tee "$build/last-run.log" | grep -E "^#[0-9]+ +(DONE|pulse)|stat::|ERROR|SUMMARY" || true
echo "findings: $(ls "$findings" | wc -l) file(s) in $findings"
