/*
 * Parses an ARJ header chain from a ByteSource without unpacking anything. ReadArjHeader checks
 * one header's CRC-32 and walks its extended headers to find where it ends. FindArjStart scans the
 * first 64 KiB for a header big enough to be the main header. ReadArjMembers starts there and
 * steps from header to header past each member's packed size until it reaches the empty header.
 * ArjUnsupported and ArjSecured read their flags and hard-link marks from that listing.
 */
#include "archives/arj_headers.h"

#include "archives/little_endian.h"
#include "dosservices/crc32.h"

namespace archives {

namespace {

constexpr std::size_t kStartSearchBytes = 64 * 1024;
// A larger basic header is refused before its bytes are read.
constexpr std::size_t kMaxBasicBytes = 2600;
// Below this size a basic header cannot hold the fields read from it, the last at offsets 20 to
// 23.
constexpr std::size_t kMinFirstHeaderBytes = 30;
// Bounds the extended-header walk so a chain of tiny records still ends.
constexpr int kMaxExtendedHeaders = 1000;

enum class FileType : std::uint8_t { kBinary = 0, kText = 1 };

// The Unix special-file record of a member ("U" extended header): bits 5-7 of its third byte
// give the kind, 1 being a hard link.
constexpr char kUnixRecord = 'U';
constexpr int kHardLinkKind = 1;

}  // namespace

std::optional<ArjHeader> ReadArjHeader(ByteSource& source, std::uint64_t offset) {
  std::string head;
  if (!source.ReadAt(offset, 4, head) || static_cast<std::uint8_t>(head[0]) != 0x60 ||
      static_cast<std::uint8_t>(head[1]) != 0xEA) {
    return std::nullopt;
  }
  ArjHeader header;
  const std::size_t size = Le16(head, 2);
  // A size of 0 is the end-of-archive header: basic stays empty and the header is only its four
  // bytes.
  if (size == 0) {
    header.end = offset + 4;
    return header;
  }
  std::string crc;
  if (size > kMaxBasicBytes || !source.ReadAt(offset + 4, size, header.basic) ||
      !source.ReadAt(offset + 4 + size, 4, crc) || dos::Crc32(header.basic) != Le32(crc, 0)) {
    return std::nullopt;
  }
  std::uint64_t at = offset + 8 + size;
  for (int count = 0;; ++count) {
    std::string ext;
    if (count > kMaxExtendedHeaders || !source.ReadAt(at, 2, ext)) return std::nullopt;
    const std::size_t ext_size = Le16(ext, 0);
    at += 2;
    if (ext_size == 0) break;
    std::string data;
    if (ext_size >= 3 && source.ReadAt(at, 3, data) && data[0] == kUnixRecord &&
        (static_cast<std::uint8_t>(data[2]) >> 5) == kHardLinkKind) {
      header.hard_link = true;
    }
    // Each record is its 2-byte size (already stepped over), size bytes of data, then a 4-byte
    // CRC.
    at += ext_size + 4;  // data and its CRC
    // Stopping once the offset passes the file's end keeps a huge record size from driving later
    // reads.
    if (at > source.Size()) return std::nullopt;
  }
  header.end = at;
  return header;
}

std::optional<std::uint64_t> FindArjStart(ByteSource& source) {
  std::string head;
  const std::size_t want =
      static_cast<std::size_t>(std::min<std::uint64_t>(source.Size(), kStartSearchBytes));
  if (!source.ReadAt(0, want, head)) return std::nullopt;
  // Every 60 EA pair in the first 64 KiB is tried in turn. A valid header whose basic part is
  // under 30 bytes is passed over as a stray match.
  for (std::size_t p = 0; p + 1 < head.size(); ++p) {
    if (static_cast<std::uint8_t>(head[p]) != 0x60 ||
        static_cast<std::uint8_t>(head[p + 1]) != 0xEA) {
      continue;
    }
    std::optional<ArjHeader> header = ReadArjHeader(source, p);
    if (header && header->basic.size() >= kMinFirstHeaderBytes) return p;
    // An archive that starts at the file's start has its main header there; a damaged one is
    // not skipped for a file header further on.
    if (p == 0) return std::nullopt;
  }
  return std::nullopt;
}

MemberListing ReadArjMembers(ByteSource& source) {
  MemberListing listing;
  std::optional<std::uint64_t> start = FindArjStart(source);
  // The header is read again at the offset FindArjStart reports, since that function returns only
  // the offset.
  std::optional<ArjHeader> header = start ? ReadArjHeader(source, *start) : std::nullopt;
  if (!header) {
    listing.error = "ARJ main header not found";
    return listing;
  }
  listing.archive_offset = *start;
  listing.arj_archive_flags = static_cast<std::uint8_t>(header->basic[4]);
  // refuse clears the members, so a listing that fails here never returns a partial member list.
  auto refuse = [&listing](const char* why) {
    listing.error = why;
    listing.members.clear();
    return listing;
  };
  // The main header describes the archive; file headers follow until the empty one.
  std::uint64_t at = listing.first_member_offset = header->end;
  while (true) {
    header = ReadArjHeader(source, at);
    if (!header) return refuse("ARJ header chain broken");
    // The empty end-of-archive header closes the chain.
    if (header->basic.empty()) break;
    const std::string_view basic = header->basic;
    const std::size_t first = static_cast<std::uint8_t>(basic[0]);
    if (first < kMinFirstHeaderBytes || first > basic.size()) {
      return refuse("ARJ file header too short");
    }
    // The limit is checked before adding, so a listing holds at most kMaxMembers members.
    if (listing.members.size() == kMaxMembers) return refuse("ARJ archive lists too many members");
    const std::string_view rest = basic.substr(first);
    if (rest.find('\0') == std::string_view::npos) return refuse("ARJ member name has no end");
    ListedMember member;
    member.name.assign(rest.substr(0, rest.find('\0')));
    // Basic header fields: flags at 4, file type at 6, packed size at 12, unpacked size at 16,
    // CRC-32 at 20; the name starts after the first first bytes.
    member.size = Le32(basic, 16);
    member.crc32 = Le32(basic, 20);
    const auto type = static_cast<std::uint8_t>(basic[6]);
    member.is_file = type == static_cast<std::uint8_t>(FileType::kBinary) ||
                     type == static_cast<std::uint8_t>(FileType::kText);
    member.arj_flags = static_cast<std::uint8_t>(basic[4]);
    member.arj_hard_link = header->hard_link;
    const std::uint64_t packed = Le32(basic, 12);
    // Comparing against the room left after the header avoids overflowing header->end + packed.
    // With a 1000-byte file and a header ending at 900, any packed size above 100 is refused.
    if (packed > source.Size() - header->end) {
      return refuse("ARJ member data runs past the end of the file");
    }
    member.header_offset = at;
    member.end_offset = header->end + packed;
    // The next header starts right after this member's packed data.
    at = member.end_offset;
    listing.members.push_back(std::move(member));
  }
  return listing;
}

MemberListing ListArjMembers(std::string_view bytes) {
  MemorySource source(bytes);
  return ReadArjMembers(source);
}

std::optional<std::string> ArjUnsupported(std::string_view bytes) {
  const MemberListing listing = ListArjMembers(bytes);
  if (listing.arj_archive_flags & kArjVolume) return "it is one volume of a multi-volume archive";
  for (const ListedMember& member : listing.members) {
    if (member.arj_flags & (kArjVolume | kArjContinued)) {
      return "member " + member.name + " continues in another volume";
    }
    if (member.arj_hard_link) return "member " + member.name + " is a hard link";
  }
  return std::nullopt;
}

bool ArjSecured(std::string_view bytes) {
  return (ListArjMembers(bytes).arj_archive_flags & kArjSecured) != 0;
}

}  // namespace archives
