// The mark that a failed upload leaves in its description, as values in, values out.
//
// UPDESC: one line appended, 31 blanks then "| Sifter > " and the reason.
//
// $DOOR.NAM: the mark goes at the end of the upload's entry, before the empty line that closes
// it. The entry line is the first line equal to the upload spec:
//   C:\UP\FILE.ZIP                     C:\UP\FILE.ZIP
//   | The description          ->      | The description
//   (empty line)                       | Sifter > Archive failed CRC or AV checking!
//                                      (empty line)
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace boardfiles {

// DescriptionMark: "| Sifter > " + the reason.
std::string DescriptionMark(std::string_view fail_reason);

// UpdescMarkLine: the UPDESC line of a mark: 31 blanks, then the mark.
std::string UpdescMarkLine(std::string_view fail_reason);

struct DoorNamMark {
  enum class Outcome {
    kMarked,       // lines holds the list with the mark
    kNoEntry,      // no line equals the upload argument, or the entry line is the last one: list
                   // unchanged
    kNoEmptyLine,  // the entry's "|" lines are not followed by the empty line that closes it
  };
  Outcome outcome = Outcome::kNoEntry;
  std::vector<std::string> lines;
};

// MarkDoorNamEntry: the $DOOR.NAM lines with the mark for the reason added to the entry of the
// upload spec, as described above.
DoorNamMark MarkDoorNamEntry(const std::vector<std::string>& lines, std::string_view upload_spec,
                             std::string_view fail_reason);

}  // namespace boardfiles
