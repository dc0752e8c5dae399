#!/bin/sh
# Builds the archive library's fuzzers with clang (libFuzzer, address and undefined-behaviour
# sanitizers): the ZIP, ARJ and LZH header readers and the member rewrites. Not part of the
# normal build. Output: fuzz/build/<target> (or in directory $1), for each target named after
# its fuzz/<target>.cpp.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
out=${1:-$here/build}
mkdir -p "$out"
library="$root/archives/*.cpp $root/dosservices/crc32.cpp"
for target in zip_headers_fuzz arj_headers_fuzz lzh_headers_fuzz member_deletion_fuzz; do
  # shellcheck disable=SC2086 # the library's sources are a glob on purpose
  clang++ -std=c++20 -O1 -g -fno-omit-frame-pointer \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root" "$here/$target.cpp" $library \
    -o "$out/$target"
  echo "built $out/$target"
done
