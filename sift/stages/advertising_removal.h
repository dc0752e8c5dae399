// Advertising removal (step 1900, row 18): members that other boards added are deleted from the
// uploaded archive, by the CRC-32 list of crcpath= (step 1910: members of 1 to 49,999 bytes) and
// by the name list of lstpath= (step 1920: one delete command per matching entry, wildcards
// kept). The unpacked copies stay in the work directory for the later stages. A missing list,
// or one of more than 5000 lines, ends the run in the error report under the list's step code.
#pragma once

#include <string_view>

namespace sift {

struct UploadRun;

// NameEntryStaysInWorkDirectory: a name-list entry is looked up only when it names files of the
// work directory itself, not a path ("..\X", "\X", "C:X").
bool NameEntryStaysInWorkDirectory(std::string_view entry);

// RemoveAdvertising: the step for a ZIP, LZH or ARJ upload (nothing for any other); the number
// of delete commands run.
int RemoveAdvertising(UploadRun& run);

}  // namespace sift
