// Warnings of the ZIP extractor that do not mean damage.
//
// Info-ZIP unzip exits with 1 (a warning) for archives that DOS extractors take as they are: a
// self-extractor whose archive offsets were not adjusted for the program in front ("extra bytes
// at beginning or within zipfile") and an archive made on DOS with backslashes in its names
// ("appears to use backslashes as path separators"). The same code also means that a member
// was skipped (an unknown password, an unsupported method), so the warning counts as success
// only when nothing else went wrong: the extractor said nothing of errors or skipped members,
// and every file member of the central directory lies extracted with the CRC-32 recorded for it.
#pragma once

#include <filesystem>
#include <string_view>

namespace adapters {

// HarmlessZipWarning: true when the extractor's output holds one of the two warnings above and
// nothing that tells of an error or a skipped member.
bool HarmlessZipWarning(std::string_view transcript);

// AllMembersIntact: true when every file member of the archive was extracted (without paths)
// into `out` with the CRC-32 that the central directory records.
bool AllMembersIntact(std::string_view archive_bytes, const std::filesystem::path& out);

}  // namespace adapters
