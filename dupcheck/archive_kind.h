// Which archive format a file holds, told from its bytes, not its name.
//
//   first bytes          kind
//   "PK\3\4", "PK\5\6"   ZIP
//   60 EA                ARJ
//   ??"-lh?-" (and -lz?-, -pm?-)   LZH
//   "MZ" (a program)     a self-extractor when a ZIP end record, an ARJ main header or an LZH
//                        header is found (in that order); else no archive
//   anything else        no archive: the file is matched whole
#pragma once

#include "dupcheck/byte_source.h"

namespace dupcheck {

enum class ArchiveKind { kNone, kZip, kArj, kLzh };

// DetectArchiveKind: the format of the bytes, as the table above.
ArchiveKind DetectArchiveKind(ByteSource& source);

// ArchiveKindName: "ZIP", "ARJ", "LZH" or "plain".
const char* ArchiveKindName(ArchiveKind kind);

}  // namespace dupcheck
