#!/bin/sh
# Builds the GIF walk fuzzer with clang (libFuzzer, address and undefined-behaviour sanitizers).
# Not part of the normal build. Output: fuzz/build/gif_walk_fuzz (or $1).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
out=${1:-$here/build/gif_walk_fuzz}
mkdir -p "$(dirname "$out")"
clang++ -std=c++20 -O1 -g -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root" \
  "$here/gif_walk_fuzz.cpp" \
  "$root/pixspec/gif_walk.cpp" "$root/pixspec/gif_reader.cpp" "$root/pixspec/text_format.cpp" \
  "$root/dosservices/crc32.cpp" "$root/dosservices/control_characters.cpp" \
  -o "$out"
echo "built $out"
