// libFuzzer target for the board's upload description files: the UPDESC file and $DOOR.NAM as
// the run reads them at start, and as the description stage rewrites them with FILE_ID.DIZ, the
// date line and a refusal's mark after it.
//
// Input: the UPDESC file, $DOOR.NAM, FILE_ID.DIZ and the upload argument (its first line), in
// that order, separated by part markers (input_parts.h).
//
// Checks: reading ends the run only with the errors the layouts name (62 past the end of the
// lines, 9 for too many); a file that was read is rewritten or left alone, never broken: the
// rewritten UPDESC keeps the name, size and date columns and gives back the new description at
// column 34 (right after a shorter one), and with the date line and a mark it is still one the run
// reads; the rewritten $DOOR.NAM keeps every other entry and still gives the upload's entry with
// the date line and the mark added.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "descfiles/bar_line.h"
#include "descfiles/door_list.h"
#include "dosservices/control_characters.h"
#include "dosservices/parsefsp.h"
#include "dosservices/text_lines.h"
#include "fuzz/input_parts.h"
#include "fuzz/require.h"
#include "sift/boardfiles/description_files.h"
#include "sift/boardfiles/description_mark.h"
#include "sift/boardfiles/description_rewrite.h"
#include "sift/errors/run_abort.h"
#include "sift/errors/runtime_errors.h"
#include "sift/screen/caller_screen.h"
#include "sift/text/diz_reflow.h"

namespace {

using boardfiles::kDescriptionLength;
using boardfiles::kUpdescPrefixLength;
using fuzz_support::Require;

constexpr std::string_view kDateText = "| 3 files - New:03-05-1996  Old:01-01-1990";
constexpr std::string_view kReason = "Archive failed CRC or AV checking!";

bool EndsWith(const sift::RunAbort& abort, int error_number) {
  return abort.error_number() == error_number;
}

// The description as the stage makes it: control characters blanked, reflowed, cut to `most`.
std::vector<std::string> Description(std::string_view diz, std::size_t most) {
  std::vector<std::string> lines = dos::SplitTextLines(diz);
  for (std::string& line : lines) line = dos::BlankControlCharacters(line);
  std::vector<std::string> description = sift::ReflowDiz(lines, most + 1);
  if (description.size() > most) description.resize(most);
  return description;
}

void CheckUpdesc(std::string_view updesc, std::string_view diz) {
  const std::vector<std::string> old_lines = dos::SplitTextLines(updesc);
  // Read at start: the first line's description, then at most 30 more lines.
  if (old_lines.empty()) return;  // LineAt(lines, 1): error 62, the run ends
  Require(boardfiles::UpdescDescription(old_lines[0]).size() <= kDescriptionLength,
          "an UPDESC description is at most 45 characters");
  if (old_lines.size() - 1 > boardfiles::kMaxDescriptionLines) return;  // error 9

  const std::vector<std::string> description = Description(diz, boardfiles::kMaxUpdescDizLines);
  std::vector<std::string> lines;
  try {
    lines = boardfiles::UpdescWithDescription(old_lines, description);
  } catch (const sift::RunAbort& abort) {
    Require(EndsWith(abort, sift::kInputPastEnd) && description.empty(),
            "only an empty FILE_ID.DIZ ends the UPDESC rewrite (error 62)");
    return;
  }
  Require(lines.size() == description.size(), "UPDESC gets one line per description line");
  const std::string& first = lines[0];
  const std::size_t kept = std::min(kUpdescPrefixLength, old_lines[0].size());
  Require(first.compare(0, kept, old_lines[0], 0, kept) == 0,
          "UPDESC keeps the name, size and date columns");
  const bool slash =
      old_lines[0].size() > kUpdescPrefixLength && old_lines[0][kUpdescPrefixLength] == '/';
  const std::string written = ((slash ? "/" : "") + description[0]).substr(0, 46);
  // A first line shorter than the three columns takes the description right after it, as the
  // board's own rewrite does; a whole one gives it back at column 34.
  if (old_lines[0].size() < kUpdescPrefixLength) {
    Require(first == old_lines[0] + written, "a short first line is followed by the description");
  } else {
    Require(boardfiles::UpdescDescription(first) == written.substr(0, kDescriptionLength),
            "the rewritten UPDESC gives the new description back from column 34");
  }

  // The date line and a mark are appended later; the file must still be one the run reads.
  lines.push_back(boardfiles::UpdescDateLine(kDateText));
  lines.push_back(boardfiles::UpdescMarkLine(kReason));
  Require(lines.size() - 1 <= boardfiles::kMaxDescriptionLines,
          "UPDESC with the date line and a mark is still read (at most 30 more lines)");
}

void CheckDoorNam(std::string_view door_nam, std::string_view diz, std::string_view argument) {
  const std::string name = dos::PARSEFSP(argument).name;
  // The board names the upload by a path; a "|" line would be part of the entry before it.
  if (name.empty() || argument.starts_with('|')) return;
  const std::vector<std::string> old_lines = dos::SplitTextLines(door_nam);
  std::optional<std::vector<std::string>> entry;
  try {
    entry = boardfiles::DoorNamEntryLines(old_lines, name);
  } catch (const sift::RunAbort& abort) {
    Require(EndsWith(abort, sift::kSubscriptOutOfRange),
            "reading $DOOR.NAM ends the run only for too many lines (error 9)");
    return;
  }
  if (!entry) return;  // the upload is held: not listed
  Require(entry->size() <= boardfiles::kMaxDoorNamLines, "an entry has at most 100 lines");

  const std::vector<std::string> description = Description(diz, boardfiles::kMaxDoorNamDizLines);
  std::optional<std::vector<std::string>> lines;
  try {
    lines = boardfiles::DoorNamWithDescription(old_lines, argument, name, description);
  } catch (const sift::RunAbort& abort) {
    Require(EndsWith(abort, sift::kInputPastEnd),
            "the $DOOR.NAM rewrite ends the run only past the end of the lines (error 62)");
    return;
  }
  if (!lines) return;

  // The entry written is the first line equal to the argument: the date line and the mark go
  // after its description lines.
  const auto at = std::find(lines->begin(), lines->end(), argument);
  Require(at != lines->end(), "the rewritten $DOOR.NAM holds the entry line");
  const descfiles::DoorEntryBlock block =
      descfiles::DoorEntryAt(*lines, static_cast<std::size_t>(at - lines->begin()));
  Require(block.closed && block.end - block.first == description.size(),
          "the rewritten entry holds the description, closed by an empty line");
  Require(lines->size() - (description.size() + 2) <= old_lines.size(),
          "the rewrite adds no line but the entry's");

  std::optional<std::vector<std::string>> dated;
  try {
    dated = boardfiles::DoorNamWithDateLine(*lines, argument, name, kDateText);
  } catch (const sift::RunAbort&) {
    Require(false, "the date line goes into a rewritten entry without an error");
  }
  Require(dated && dated->size() == lines->size() + 1, "the date line goes into the entry");
  const boardfiles::DoorNamMark marked = boardfiles::MarkDoorNamEntry(*dated, argument, kReason);
  Require(marked.outcome == boardfiles::DoorNamMark::Outcome::kMarked,
          "a mark goes into the entry");
  try {
    Require(boardfiles::DoorNamEntryLines(marked.lines, name).has_value(),
            "the marked $DOOR.NAM still lists the upload");
  } catch (const sift::RunAbort&) {
    Require(false, "the marked $DOOR.NAM is still read without an error");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string_view> parts =
      fuzz_support::InputParts(fuzz_support::AsBytes(data, size), 4);
  const std::string_view diz = fuzz_support::PartOr(parts, 2);
  const std::vector<std::string> argument_lines =
      dos::SplitTextLines(fuzz_support::PartOr(parts, 3));
  CheckUpdesc(parts[0], diz);
  if (!argument_lines.empty()) {
    CheckDoorNam(fuzz_support::PartOr(parts, 1), diz, argument_lines[0]);
  }
  return 0;
}
