// What the header readers hand back: the members an archive lists, as its headers describe them.
//
// Every reader is bounds-checked against the file's size and refuses a damaged chain (a header
// that points past the end, a bad header check value, a truncated archive) with a one-line
// reason instead of a partial list; it never decompresses anything.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dupcheck {

// More members than this is no archive a board takes: the reader gives up instead of building a
// list of millions of entries from a few megabytes of crafted headers.
inline constexpr std::size_t kMaxMembers = 65535;

struct ListedMember {
  std::string name;         // as stored, directory part included
  std::uint32_t crc32 = 0;  // CRC-32 of the unpacked content (ZIP, ARJ; 0 for LZH)
  std::uint64_t size = 0;   // unpacked size in bytes
  bool is_file = true;      // false for directories, volume labels and other non-file entries
};

struct MemberListing {
  std::string error;  // empty when the headers were read whole
  std::vector<ListedMember> members;
  bool ok() const { return error.empty(); }
};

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
std::vector<ContentKey> DistinctMembers(const std::vector<ListedMember>& members);

}  // namespace dupcheck
