// The inputs of the fuzz targets that stand for more than one file: one input holds the files
// one after another with a marker line between them, so that a seed is easy to make from real
// files and a mutation may move, drop or add a cut.
//
//   "BASE BYTES\n--part--\nINDEX BYTES"   -> {"BASE BYTES", "INDEX BYTES"}
//   "BASE BYTES"                          -> {"BASE BYTES"}        (no index part at all)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace fuzz_support {

inline constexpr std::string_view kPartMarker = "\n--part--\n";

// AsBytes: the fuzzer's input as a byte string.
inline std::string_view AsBytes(const std::uint8_t* data, std::size_t size) {
  return size == 0 ? std::string_view()
                   : std::string_view(reinterpret_cast<const char*>(data), size);
}

// InputParts: the input cut at the first `most - 1` markers; the last part keeps the rest,
// markers included. Fewer parts when the input holds fewer markers.
inline std::vector<std::string_view> InputParts(std::string_view input, std::size_t most) {
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < most) {
    const std::size_t cut = input.find(kPartMarker);
    if (cut == std::string_view::npos) break;
    parts.push_back(input.substr(0, cut));
    input.remove_prefix(cut + kPartMarker.size());
  }
  parts.push_back(input);
  return parts;
}

// PartOr: part `index`, or `missing` when the input has fewer parts.
inline std::string_view PartOr(const std::vector<std::string_view>& parts, std::size_t index,
                               std::string_view missing = {}) {
  return index < parts.size() ? parts[index] : missing;
}

}  // namespace fuzz_support
