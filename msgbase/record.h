// The unit of a PCBoard message base: the file is a row of 128-byte records numbered from 1.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace msgbase {

inline constexpr std::size_t kRecordSize = 128;

using Record = std::array<char, kRecordSize>;

// RecordOffset: the byte offset of record `number` (1-based) in the file.
inline constexpr std::uint64_t RecordOffset(std::uint32_t number) {
  return (static_cast<std::uint64_t>(number) - 1) * kRecordSize;
}

}  // namespace msgbase
