#!/bin/sh
# Builds and runs the description text fuzzer for a set time (seconds, default 300).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
seconds=${1:-300}
build=$here/build
mkdir -p "$build/description-corpus" "$build/description-findings"
clang++ -std=c++20 -O1 -g -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -I"$root" \
  "$here/description_fuzz.cpp" "$root/pixspec/description_text.cpp" "$root/pixspec/text_format.cpp" \
  "$root/dosservices/trim.cpp" -o "$build/description_fuzz"
printf '\001[640x480x256]\001Nice 640x480 photo\377second line\377/third' > "$build/description-corpus/seed"
cd "$build/description-findings"
"$build/description_fuzz" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
  "$build/description-corpus" 2>&1 | tee "$build/description-last-run.log" |
  grep -E "stat::|ERROR|SUMMARY" || true
echo "findings: $(ls "$build/description-findings" | wc -l) file(s)"
