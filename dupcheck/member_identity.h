// Which archive members identify an archive's content, and by what: the CRC-32 and size of each
// member's unpacked bytes, description files and folders left out.
#pragma once

#include <compare>
#include <cstdint>
#include <string_view>
#include <vector>

#include "archives/member_listing.h"

namespace dupcheck {

// ContentKey: what identifies a member's content: the CRC-32 and size of its unpacked bytes.
struct ContentKey {
  std::uint32_t crc32 = 0;
  std::uint64_t size = 0;
  auto operator<=>(const ContentKey&) const = default;
};

// CountsForIdentity: whether a member takes part in matching: a file with content, other than
// the description files that boards add or replace (FILE_ID.DIZ, DESC.SDI, any case, any folder).
bool CountsForIdentity(std::string_view name, std::uint64_t size, bool is_file);

// DistinctMembers: the keys of the members that take part, sorted, each once.
std::vector<ContentKey> DistinctMembers(const std::vector<archives::ListedMember>& members);

}  // namespace dupcheck
