// The message index: the base's path with ".NDX" appended (MSGS has MSGS.NDX beside it), an
// array of 4-byte MBF entries, one per message number from the lowest message number upward.
// The entry of message m lies at byte (m - lowest) x 4 and holds the record number of the
// message's header; 0 means no message.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace msgbase {

inline constexpr std::uint64_t kIndexEntrySize = 4;

// IndexPath: the index of the base at `base_path` (a DOS path): the path with ".NDX" appended.
std::string IndexPath(std::string_view base_path);

// IndexEntryOffset: the byte offset of message `number`'s entry; nothing below the lowest.
std::optional<std::uint64_t> IndexEntryOffset(std::uint32_t number, std::uint32_t lowest);

}  // namespace msgbase
