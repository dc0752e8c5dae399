/*
 * Builds the failure mark and places it. For UPDESC the mark is one more indented line. For
 * $DOOR.NAM a copy of the list gets the mark spliced in just before the empty line that closes the
 * upload's entry; the input list is never changed.
 */
#include "sift/boardfiles/description_mark.h"

#include <algorithm>

#include "descfiles/bar_line.h"
#include "descfiles/door_list.h"
#include "descfiles/updesc_lines.h"

namespace boardfiles {

std::string DescriptionMark(std::string_view fail_reason) {
  return descfiles::BarLine("Sifter > " + std::string(fail_reason));
}

std::string UpdescMarkLine(std::string_view fail_reason) {
  return descfiles::UpdescMoreLine(DescriptionMark(fail_reason));
}

DoorNamMark MarkDoorNamEntry(const std::vector<std::string>& lines, std::string_view upload_spec,
                             std::string_view fail_reason) {
  DoorNamMark mark;
  // Exact equality with the spec, unlike the substring tests used when reading descriptions.
  const auto entry = std::find(lines.begin(), lines.end(), upload_spec);
  // With no line after the entry line there is no entry to mark, so the outcome stays kNoEntry and
  // lines stays empty.
  if (entry == lines.end() || entry + 1 == lines.end()) return mark;
  const descfiles::DoorEntryBlock block =
      descfiles::DoorEntryAt(lines, static_cast<std::size_t>(entry - lines.begin()));
  if (!block.closed) {
    mark.outcome = DoorNamMark::Outcome::kNoEmptyLine;
    return mark;
  }
  const auto closing = lines.begin() + static_cast<std::ptrdiff_t>(block.end);
  mark.outcome = DoorNamMark::Outcome::kMarked;
  mark.lines.reserve(lines.size() + 1);
  // Lines up to the closing empty line, the mark, then the closing line and everything after it.
  // The result is one line longer than the input.
  mark.lines.assign(lines.begin(), closing);
  mark.lines.push_back(DescriptionMark(fail_reason));
  mark.lines.insert(mark.lines.end(), closing, lines.end());
  return mark;
}

}  // namespace boardfiles
