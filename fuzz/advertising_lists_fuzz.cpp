// libFuzzer target for the sysop's lists that sift reads line by line: the CRC list (crcpath=,
// written by scrc), the name list (lstpath=) and the trashcan list (tcanpath=).
//
// Input: the CRC list, the name list, the trashcan list and description lines to test against
// it, separated by part markers (input_parts.h).
//
// Checks: a CRC-list line gives fields within their widths, and the line scrc writes for a file
// gives back its CRC as sift writes it; a name-list entry that is looked up finds only files of
// the work directory (C:\WORK on the scratch drive, with a file beside it to be missed); the
// trashcan list ends the run past 100 lines, keeps no blank entry, and its match is an entry
// found in a text, or there is none.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dosservices/crc32.h"
#include "dosservices/find.h"
#include "dosservices/strlib.h"
#include "dosservices/text_lines.h"
#include "fuzz/input_parts.h"
#include "fuzz/require.h"
#include "fuzz/scratch_drive.h"
#include "sift/errors/run_abort.h"
#include "sift/errors/runtime_errors.h"
#include "sift/stages/advertising_removal.h"
#include "sift/stages/trashcan.h"
#include "sift/text/advertising_lists.h"
#include "tools/crc32list.h"

namespace {

using fuzz_support::Require;

bool Blank(char c) {
  return c == ' ' || c == '\t';
}

void CheckCrcList(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    const sift::CrcListEntry entry = sift::ParseCrcListLine(line);
    Require(entry.crc.size() <= 8 && entry.name.size() <= 12,
            "a CRC-list line gives a CRC of at most 8 and a name of at most 12 characters");
    Require(entry.crc.empty() || (!Blank(entry.crc.front()) && !Blank(entry.crc.back())),
            "a CRC-list CRC has no blanks around it");

    // What scrc appends for a file is read back as the CRC sift computes for it.
    const std::uint32_t crc = dos::Crc32(line);
    const std::string written = tools::CrcListLine(crc, line);
    Require(tools::CrcHex(crc) == sift::CrcHexText(crc), "scrc and sift write a CRC alike");
    Require(sift::ParseCrcListLine(written).crc == sift::CrcHexText(crc),
            "sift reads the CRC of a line scrc wrote");
  }
}

void CheckNameList(const std::vector<std::string>& lines, const fuzz_support::ScratchDrive& drive) {
  for (const std::string& line : lines) {
    const std::string entry = sift::NameListEntry(line);
    Require(entry.size() <= 12, "a name-list entry is at most 12 characters");
    Require(entry.empty() || (!Blank(entry.front()) && !Blank(entry.back())),
            "a name-list entry has no blanks around it");
    if (!sift::NameEntryStaysInWorkDirectory(entry)) continue;
    dos::FindBuffer found;
    for (int err = dos::FindFirst(found, "C:\\WORK\\" + entry, 14); err == 0;
         err = dos::FindNext(found)) {
      Require(drive.Exists("WORK/" + found.current.host_name),
              "a name-list entry finds files of the work directory only");
    }
  }
}

void CheckTrashcan(const std::vector<std::string>& lines, const std::vector<std::string>& texts) {
  std::vector<std::string> entries;
  try {
    entries = sift::TrashcanEntries(lines);
  } catch (const sift::RunAbort& abort) {
    Require(abort.error_number() == sift::kSubscriptOutOfRange &&
                lines.size() > sift::kMaxTrashcanLines,
            "the trashcan list ends the run only past 100 lines (error 9)");
    return;
  }
  Require(lines.size() <= sift::kMaxTrashcanLines, "a trashcan list past 100 lines ends the run");
  for (const std::string& entry : entries) {
    Require(entry.find_first_not_of(' ') != std::string::npos, "no trashcan entry is blank");
    Require(dos::UpperCase(entry) == entry, "trashcan entries are upper-cased");
  }
  const std::optional<std::string> match = sift::FirstTrashcanMatch(entries, texts);
  bool any = false;
  for (const std::string& text : texts) {
    const std::string upper = dos::UpperCase(text);
    for (const std::string& entry : entries) any = any || upper.find(entry) != std::string::npos;
  }
  Require(match.has_value() == any, "the trashcan matches exactly when an entry is in a text");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> parts =
      fuzz_support::InputParts(fuzz_support::AsBytes(data, size), 4);
  const fuzz_support::ScratchDrive& drive = fuzz_support::ScratchDrive::Get();
  drive.Clear();
  for (const char* name :
       {"WORK/AD.TXT", "WORK/README.TXT", "WORK/.HIDDEN", "OUTSIDE.TXT", "WORK/SUB/DEEP.TXT"}) {
    drive.Write(name, "x");
  }

  CheckCrcList(dos::SplitTextLines(parts[0]));
  CheckNameList(dos::SplitTextLines(fuzz_support::PartOr(parts, 1)), drive);
  CheckTrashcan(dos::SplitTextLines(fuzz_support::PartOr(parts, 2)),
                dos::SplitTextLines(fuzz_support::PartOr(parts, 3)));
  return 0;
}
