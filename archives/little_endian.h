// Little-endian fields of archive headers. The caller has checked that the bytes are there.
#pragma once

#include <cstdint>
#include <string_view>

namespace archives {

inline std::uint32_t Le16(std::string_view b, std::size_t at) {
  return static_cast<std::uint8_t>(b[at]) |
         (static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 1])) << 8);
}

inline std::uint32_t Le32(std::string_view b, std::size_t at) {
  return Le16(b, at) | (Le16(b, at + 2) << 16);
}

inline std::uint64_t Le64(std::string_view b, std::size_t at) {
  return Le32(b, at) | (static_cast<std::uint64_t>(Le32(b, at + 4)) << 32);
}

}  // namespace archives
