// The members of an ARJ archive, from its headers alone.
//
// The main header is looked for in the first 64 KiB (a self-extractor has a program in front);
// every header's CRC is checked, its extended headers skipped, and the walk steps over each
// member's packed data to the next header, reading only the headers. The chain must end with the
// empty end-of-archive header: an archive cut short is damaged.
#pragma once

#include "dupcheck/byte_source.h"
#include "dupcheck/member_listing.h"

namespace dupcheck {

// FindArjStart: the offset of the archive's main header, or nothing when there is none.
std::optional<std::uint64_t> FindArjStart(ByteSource& source);

// ReadArjMembers: every file header with its CRC-32 and unpacked size.
MemberListing ReadArjMembers(ByteSource& source);

}  // namespace dupcheck
