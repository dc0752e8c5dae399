// The suite's one archive kind, and which kind a file holds, told from its bytes, not its name.
//
//   the file                                            kind
//   starts "PK\3\4" or "PK\5\6"                         ZIP
//   starts 60 EA                                        ARJ
//   starts ??"-lh?-" (and -lz?-, -pm?-)                 LZH
//   anything in front of an archive (a self-extractor's program, a shell script, any stub):
//     ends in a ZIP end record (last 64 KiB + 22 bytes) whose central directory is there
//                                                       ZIP, as unzip finds it
//     a whole ARJ main header in the first 64 KiB       ARJ
//     a whole LZH header in the first 64 KiB            LZH
//   anything else                                       no archive: the file is matched whole
//
// The stub cases are tried in that order.
#pragma once

#include "archives/byte_source.h"

namespace archives {

// The numbers are kept in the duplicate checker's index: never renumber them.
enum class ArchiveKind { kNone = 0, kZip = 1, kArj = 2, kLzh = 3 };

// DetectArchiveKind: the format of the bytes, as the table above.
ArchiveKind DetectArchiveKind(ByteSource& source);

// ArchiveKindName: "ZIP", "ARJ", "LZH" or "plain".
const char* ArchiveKindName(ArchiveKind kind);

}  // namespace archives
