// The members of an ARJ archive, from its headers alone.
//
// The main header is looked for in the first 64 KiB (a self-extractor's program or any other
// stub in front, as arj allows); an archive that starts at the file's start has its main header
// there. Every header's CRC is checked, its extended headers walked, and the walk steps over each
// member's packed data to the next header, reading only the headers. A file header's name must
// end with a zero byte, and the chain must end with the empty end-of-archive header: an archive
// cut short is damaged.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "archives/byte_source.h"
#include "archives/member_listing.h"

namespace archives {

// ARJ header flags (byte 4 of a basic header).
inline constexpr std::uint8_t kArjVolume = 0x04;  // archive: a multi-volume set; member: continues
inline constexpr std::uint8_t kArjContinued = 0x08;  // member: continued from the previous volume
inline constexpr std::uint8_t kArjProtected = 0x08;  // archive: damage-protection data follows
inline constexpr std::uint8_t kArjSecured = 0x40;    // archive: carries a security envelope

// One ARJ header: "60 EA", the basic header's size, the basic header, its CRC-32, then extended
// headers (each a size, its data and a CRC-32) up to a size of 0.
struct ArjHeader {
  std::string basic;       // the basic header's bytes; empty for the end-of-archive header
  std::uint64_t end = 0;   // offset just past the header and its extended headers
  bool hard_link = false;  // a Unix special-file record ("U" extended header) of a hard link
};

// ReadArjHeader: the header at `offset`, or nothing when it is not a valid one.
std::optional<ArjHeader> ReadArjHeader(ByteSource& source, std::uint64_t offset);

// FindArjStart: the offset of the archive's main header, or nothing when there is none.
std::optional<std::uint64_t> FindArjStart(ByteSource& source);

// ReadArjMembers: every file header with its CRC-32, unpacked size, flags and place.
MemberListing ReadArjMembers(ByteSource& source);

// ListArjMembers: ReadArjMembers of bytes in memory.
MemberListing ListArjMembers(std::string_view bytes);

// ArjUnsupported: why an ARJ archive cannot be extracted whole by itself (a volume of a
// multi-volume set, a member continued across volumes, a hard-link member whose data lives in
// another member); nothing when it can.
std::optional<std::string> ArjUnsupported(std::string_view bytes);

// ArjSecured: true when the archive carries a security envelope, which any change would break.
bool ArjSecured(std::string_view bytes);

}  // namespace archives
