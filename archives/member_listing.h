// What the header readers hand back: the members an archive lists, as its headers describe them,
// and where each one lies in the file.
//
// Every reader follows one bounds-checking discipline: each read is checked against the file's
// size before it is made (byte_source.h), and a damaged chain (a header that points past the end,
// a bad header check value, a truncated archive, a name without its end) is refused whole, with a
// one-line reason and no members, never listed in part. Nothing is ever decompressed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace archives {

// More members than this is no archive a board takes: the reader gives up instead of building a
// list of millions of entries from a few megabytes of crafted headers.
inline constexpr std::size_t kMaxMembers = 65535;

struct ListedMember {
  std::string name;         // as stored, directory part included
  std::uint32_t crc32 = 0;  // CRC-32 of the unpacked content (ZIP, ARJ; 0 for LZH)
  std::uint64_t size = 0;   // unpacked size in bytes
  bool is_file = true;      // false for directories, volume labels and other non-file entries
  // LZH and ARJ: the member's bytes in the file, from its header to the end of its packed data.
  std::uint64_t header_offset = 0;
  std::uint64_t end_offset = 0;
  std::uint8_t arj_flags = 0;  // ARJ: the file header's flags
  bool arj_hard_link = false;  // ARJ: a Unix hard link, whose data lives in another member
};

struct MemberListing {
  std::string error;  // empty when the headers were read whole
  std::vector<ListedMember> members;
  // LZH and ARJ: where the archive begins (after any program in front), and where its first
  // member header begins (after ARJ's main header).
  std::uint64_t archive_offset = 0;
  std::uint64_t first_member_offset = 0;
  std::uint8_t arj_archive_flags = 0;  // ARJ: the main header's flags
  // ZIP: why the local headers in front of the members' data do not say what the central
  // directory says (CRC-32, sizes or name of some member); empty when every one agrees.
  std::string headers_disagree;
  bool ok() const { return error.empty(); }
};

// MemberNames: the stored names of a listing's members, in archive order.
inline std::vector<std::string> MemberNames(const MemberListing& listing) {
  std::vector<std::string> names;
  names.reserve(listing.members.size());
  for (const ListedMember& member : listing.members) names.push_back(member.name);
  return names;
}

}  // namespace archives
