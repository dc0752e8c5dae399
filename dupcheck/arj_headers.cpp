/*
 * Finds an ARJ archive inside a file and lists its members by walking the header chain.
 * FindArjStart scans the first 64 KiB for the 60 EA signature. It takes the first header that
 * passes HeaderAt's CRC check and is long enough to be a main header. ReadArjMembers then walks on
 * from there, header by header, stepping over each member's packed data, until the empty end
 * header. Every error clears the members, so a listing is either complete or empty with an error.
 */
#include "dupcheck/arj_headers.h"

#include <optional>

#include "dosservices/crc32.h"
#include "dupcheck/little_endian.h"

namespace dupcheck {

namespace {

// This is how far into the file FindArjStart looks for the archive start, so a stub before the
// archive may take up to 64 KiB.
constexpr std::size_t kStartSearchBytes = 64 * 1024;
constexpr std::size_t kMaxBasicBytes = 2600;
// Requiring at least 30 bytes also keeps the fields that ReadArjMembers reads, up to offset 23,
// inside the basic header.
constexpr std::size_t kMinFirstHeaderBytes = 30;
// Caps the extended-header loop, so a chain that never ends is refused.
constexpr int kMaxExtendedHeaders = 1000;

enum class FileType : std::uint8_t { kBinary = 0, kText = 1 };

struct Header {
  std::string basic;      // the basic header's bytes; empty for the end-of-archive header
  std::uint64_t end = 0;  // offset just past the header and its extended headers
};

// HeaderAt: the header at `offset`, or nothing when it is not a valid one.
std::optional<Header> HeaderAt(ByteSource& source, std::uint64_t offset) {
  std::string head;
  if (!source.ReadAt(offset, 4, head) || static_cast<std::uint8_t>(head[0]) != 0x60 ||
      static_cast<std::uint8_t>(head[1]) != 0xEA) {
    return std::nullopt;
  }
  Header header;
  const std::size_t size = Le16(head, 2);
  // Size 0 marks the end-of-archive header. It has no CRC and no extended headers, so it ends 4
  // bytes on, with basic left empty.
  if (size == 0) {
    header.end = offset + 4;
    return header;
  }
  std::string crc;
  // The CRC-32 stored after the basic bytes must match them; this rejects a stray 60 EA inside
  // other data.
  if (size > kMaxBasicBytes || !source.ReadAt(offset + 4, size, header.basic) ||
      !source.ReadAt(offset + 4 + size, 4, crc) || dos::Crc32(header.basic) != Le32(crc, 0)) {
    return std::nullopt;
  }
  // The header is 4 bytes of signature and size, then the basic bytes, then a 4-byte CRC: size 40
  // at offset 0 continues at 48.
  std::uint64_t at = offset + 8 + size;
  for (int count = 0;; ++count) {
    std::string ext;
    // Each extended header is a 2-byte size followed by that many bytes and a CRC, which is
    // stepped over, not checked. A size of 0 ends the list.
    if (count > kMaxExtendedHeaders || !source.ReadAt(at, 2, ext)) return std::nullopt;
    const std::size_t ext_size = Le16(ext, 0);
    at += 2;
    if (ext_size == 0) break;
    at += ext_size + 4;  // data and its CRC
    // A header whose extended headers run past the end of the file is invalid.
    if (at > source.Size()) return std::nullopt;
  }
  header.end = at;
  return header;
}

}  // namespace

std::optional<std::uint64_t> FindArjStart(ByteSource& source) {
  std::string head;
  const std::size_t want =
      static_cast<std::size_t>(std::min<std::uint64_t>(source.Size(), kStartSearchBytes));
  if (!source.ReadAt(0, want, head)) return std::nullopt;
  for (std::size_t p = 0; p + 1 < head.size(); ++p) {
    if (static_cast<std::uint8_t>(head[p]) != 0x60 ||
        static_cast<std::uint8_t>(head[p + 1]) != 0xEA) {
      continue;
    }
    std::optional<Header> header = HeaderAt(source, p);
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
  // HeaderAt runs again at the start found, to get the end of the main header.
  std::optional<Header> header = start ? HeaderAt(source, *start) : std::nullopt;
  if (!header) {
    listing.error = "ARJ main header not found";
    return listing;
  }
  // The main header describes the archive; file headers follow until the empty one.
  std::uint64_t at = header->end;
  while (true) {
    header = HeaderAt(source, at);
    if (!header) {
      listing.error = "ARJ header chain broken";
      listing.members.clear();
      return listing;
    }
    // An empty basic part is the end-of-archive header, so the chain ended cleanly.
    if (header->basic.empty()) break;
    const std::string_view basic = header->basic;
    // The first basic byte is the size of the fixed part, where the name begins. It must lie
    // inside the basic bytes.
    const std::size_t first = static_cast<std::uint8_t>(basic[0]);
    if (first < kMinFirstHeaderBytes || first > basic.size()) {
      listing.error = "ARJ file header too short";
      listing.members.clear();
      return listing;
    }
    // A header still left after kMaxMembers entries is an error, not a shortened list.
    if (listing.members.size() == kMaxMembers) {
      listing.error = "ARJ archive lists too many members";
      listing.members.clear();
      return listing;
    }
    ListedMember member;
    const std::string_view rest = basic.substr(first);
    // The name runs from the fixed part to the first NUL, or to the end of the basic bytes when
    // there is none.
    member.name.assign(rest.substr(0, rest.find('\0')));
    member.size = Le32(basic, 16);
    member.crc32 = Le32(basic, 20);
    const auto type = static_cast<std::uint8_t>(basic[6]);
    // A type byte other than 0 or 1 still gives a listed member, with is_file false.
    member.is_file = type == static_cast<std::uint8_t>(FileType::kBinary) ||
                     type == static_cast<std::uint8_t>(FileType::kText);
    const std::uint64_t packed = Le32(basic, 12);
    // Comparing with the bytes left after the header, instead of adding, keeps a huge packed size
    // from overflowing.
    if (packed > source.Size() - header->end) {
      listing.error = "ARJ member data runs past the end of the file";
      listing.members.clear();
      return listing;
    }
    listing.members.push_back(std::move(member));
    // The next header starts right after this member's packed data.
    at = header->end + packed;
  }
  return listing;
}

}  // namespace dupcheck
