// The members of a ZIP archive, from its central directory alone.
//
// The end record is looked for in the last 64 KiB (the record whose comment ends exactly at the
// end of the file wins); the central directory is counted back from it, so a program in front of
// the archive (a self-extractor) does not matter. ZIP64 sizes and directory positions are read.
// Only the tail of the file and the central directory are read, never member data.
#pragma once

#include "dupcheck/byte_source.h"
#include "dupcheck/member_listing.h"

namespace dupcheck {

// HasZipEnd: whether the last 64 KiB hold a ZIP end record (a cheap test for the format).
bool HasZipEnd(ByteSource& source);

// ReadZipMembers: every central-directory entry with its CRC-32 and unpacked size.
MemberListing ReadZipMembers(ByteSource& source);

}  // namespace dupcheck
