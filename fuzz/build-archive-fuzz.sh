#!/bin/sh
# Builds the duplicate checker's header-reader fuzzers (ZIP, ARJ, LZH) with clang (libFuzzer,
# address and undefined-behaviour sanitizers). Not part of the normal build.
# Output: fuzz/build/{zip,arj,lzh}_headers_fuzz (or in directory $1).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
out=${1:-$here/build}
mkdir -p "$out"
readers="$root/dupcheck/byte_source.cpp $root/dupcheck/member_listing.cpp
  $root/dupcheck/zip_headers.cpp $root/dupcheck/arj_headers.cpp $root/dupcheck/lzh_headers.cpp
  $root/dupcheck/archive_kind.cpp $root/dosservices/crc32.cpp"
for kind in zip arj lzh; do
  clang++ -std=c++20 -O1 -g -fno-omit-frame-pointer \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root" "$here/${kind}_headers_fuzz.cpp" $readers \
    -o "$out/${kind}_headers_fuzz"
  echo "built $out/${kind}_headers_fuzz"
done
