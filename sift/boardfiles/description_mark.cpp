#include "sift/boardfiles/description_mark.h"

#include <algorithm>

namespace boardfiles {

std::string DescriptionMark(std::string_view fail_reason) {
  return "| Sifter > " + std::string(fail_reason);
}

std::string UpdescMarkLine(std::string_view fail_reason) {
  return std::string(31, ' ') + DescriptionMark(fail_reason);
}

DoorNamMark MarkDoorNamEntry(const std::vector<std::string>& lines, std::string_view upload_spec,
                             std::string_view fail_reason) {
  DoorNamMark mark;
  const auto entry = std::find(lines.begin(), lines.end(), upload_spec);
  if (entry == lines.end() || entry + 1 == lines.end()) return mark;
  const auto closing =
      std::find_if(entry + 1, lines.end(), [](const std::string& line) { return line.empty(); });
  if (closing == lines.end()) {
    mark.outcome = DoorNamMark::Outcome::kNoEmptyLine;
    return mark;
  }
  mark.outcome = DoorNamMark::Outcome::kMarked;
  mark.lines.reserve(lines.size() + 1);
  mark.lines.assign(lines.begin(), closing);
  mark.lines.push_back(DescriptionMark(fail_reason));
  mark.lines.insert(mark.lines.end(), closing, lines.end());
  return mark;
}

}  // namespace boardfiles
