// Warnings of the ZIP extractor that do not mean damage.
//
// Info-ZIP unzip exits with 1 (a warning) for archives that DOS and Windows extractors take as
// they are, whose member data is whole:
//   - a self-extractor whose archive offsets were not adjusted for the program in front ("extra
//     bytes at beginning or within zipfile"; for a ZIP64 archive also "End-of-centdir-64
//     signature not where expected", which unzip prints as an error and then goes on);
//   - an archive made on DOS with backslashes in its names ("appears to use backslashes as path
//     separators");
//   - a name stored twice in different forms, as Windows archivers store UTF-8 names: the local
//     header in the DOS code page, the central directory in UTF-8 ('mismatching "local"
//     filename'), or the UTF-8 flag set in only one of the two headers ("mismatch between local
//     and central GPF bit 11"), also on a plain ASCII name where the flag changes nothing.
// The same code also means that a member was skipped (an unknown password, an unsupported
// method), so such a warning counts as success only when nothing else went wrong: the extractor
// said nothing of errors or skipped members besides these warnings, and the member data is
// whole: every file member of the central directory lies extracted with the CRC-32 recorded for
// it. Members are matched by their data, not their names, since the name unzip writes may be
// either of the two stored forms.
#pragma once

#include <filesystem>
#include <string_view>

namespace adapters {

// HarmlessZipWarning: true when the extractor's output holds one of the warnings above and
// nothing else that tells of an error or a skipped member.
bool HarmlessZipWarning(std::string_view transcript);

// AllMembersIntact: true when every file member of the archive lies extracted (without paths)
// in `out` with the CRC-32 that the central directory records, one extracted file per member.
// `transcript` is what the extractor printed: where it says how many bytes stand in front of
// the archive, the central directory is also looked for behind them.
bool AllMembersIntact(std::string_view archive_bytes, std::string_view transcript,
                      const std::filesystem::path& out);

}  // namespace adapters
