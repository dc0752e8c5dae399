// The members of a ZIP archive, from its central directory, checked against the local headers.
//
// The end record is looked for in the last 64 KiB + 22 bytes, as unzip does (the record whose
// comment ends exactly at the end of the file wins; a comment holding the record's signature
// cannot fool it); the central directory is counted back from it, so a program or script in
// front of the archive does not matter. ZIP64 sizes and directory positions are read.
//
// unzip tests and extracts by the local header in front of each member's data, while an index
// reads the central directory: an archive whose two copies disagree would pass the test and be
// recorded as something it is not. So each member's local header is read too (its offset shifted
// by whatever stands in front of the archive) and compared: name, CRC-32, packed and unpacked
// size. A disagreement, or a local header that is not there, is reported apart from damage
// (MemberListing::headers_disagree). Member data is never read.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "archives/byte_source.h"
#include "archives/member_listing.h"

namespace archives {

// FindZipEnd: the offset of the end-of-central-directory record within `bytes` (searched in
// the last 64 KiB + 22 bytes), or nothing.
std::optional<std::size_t> FindZipEnd(std::string_view bytes);

// HasZipDirectory: whether the file ends in a ZIP end record whose central directory starts
// with a central header (or that lists no member): a cheap test for the format.
bool HasZipDirectory(ByteSource& source);

// ReadZipMembers: every central-directory entry with its CRC-32 and unpacked size.
MemberListing ReadZipMembers(ByteSource& source);

// ListZipMembers: ReadZipMembers of bytes in memory.
MemberListing ListZipMembers(std::string_view bytes);

}  // namespace archives
