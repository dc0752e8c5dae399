// The members of an LZH archive, from its headers alone (header levels 0-3).
//
// LZH headers carry a CRC-16, not a CRC-32, so this walk checks the archive's structure and gives
// names, unpacked sizes and where each member lies; content CRCs need unpacking. The first header
// is looked for in the first 64 KiB (a self-extractor's program or any other stub in front, as
// the LZH tools allow); an archive that starts at the file's start has its first header there.
// A member whose data runs past the end, a bad level-0/1 header checksum, a bad level-2/3 header
// CRC-16 or a broken extended-header chain makes the archive damaged. The walk ends at a zero
// byte or at the end of the file (some writers leave the end mark out).
#pragma once

#include <optional>
#include <string_view>

#include "archives/byte_source.h"
#include "archives/member_listing.h"

namespace archives {

// FindLzhStart: the offset of the archive's first header, or nothing when there is none.
std::optional<std::uint64_t> FindLzhStart(ByteSource& source);

// ReadLzhMembers: every member with its unpacked size (crc32 is left 0).
MemberListing ReadLzhMembers(ByteSource& source);

// ListLzhMembers: ReadLzhMembers of bytes in memory.
MemberListing ListLzhMembers(std::string_view bytes);

}  // namespace archives
