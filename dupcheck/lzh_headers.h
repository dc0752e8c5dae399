// The members of an LZH archive, from its headers alone (header levels 0-3).
//
// LZH headers carry a CRC-16, not the CRC-32 that identity needs, so this walk only checks the
// archive's structure and gives names and unpacked sizes; the content CRCs come from unpacking
// (lzh_unpack.h). The first header is looked for in the first 64 KiB (self-extractors). A member
// whose data runs past the end, a bad level-0/1 header checksum or a broken extended-header chain
// makes the archive damaged. The walk ends at a zero byte or at the end of the file.
#pragma once

#include <optional>

#include "dupcheck/byte_source.h"
#include "dupcheck/member_listing.h"

namespace dupcheck {

// FindLzhStart: the offset of the archive's first header, or nothing when there is none.
std::optional<std::uint64_t> FindLzhStart(ByteSource& source);

// ReadLzhMembers: every member with its unpacked size (crc32 is left 0).
MemberListing ReadLzhMembers(ByteSource& source);

}  // namespace dupcheck
