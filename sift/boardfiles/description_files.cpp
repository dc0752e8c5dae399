/*
 * Pulls the upload's description out of the two hand-over formats. The UPDESC form is a fixed
 * column cut of the first line. The $DOOR.NAM form is a scan for the entry whose name part
 * matches, collecting the bar lines that follow it.
 */
#include "sift/boardfiles/description_files.h"

#include "descfiles/updesc_lines.h"
#include "dosservices/parsefsp.h"
#include "sift/errors/run_abort.h"
#include "sift/errors/runtime_errors.h"

namespace boardfiles {

std::string UpdescDescription(std::string_view first_line) {
  return std::string(descfiles::UpdescLineText(first_line).substr(0, kDescriptionLength));
}

std::optional<std::vector<std::string>> DoorNamEntryLines(const std::vector<std::string>& lines,
                                                          std::string_view upload_name) {
  std::vector<std::string> collected;
  std::string name_part;
  std::size_t next = 0;
  while (next < lines.size()) {
    const std::string& line = lines[next++];
    // A substring match marks a candidate entry. A later matching line clears and restarts the
    // collection.
    if (line.find(upload_name) != std::string::npos) {
      name_part = dos::PARSEFSP(line).name;
      collected.clear();
      if (next < lines.size()) collected.push_back(lines[next++]);
      // Collection goes on while the last collected line starts with "|". It stops at the first
      // other line or at the end of the list.
      while (!collected.empty() && collected.back().starts_with('|') && next < lines.size()) {
        if (collected.size() == kMaxDoorNamLines) sift::AbortRun(sift::kSubscriptOutOfRange);
        collected.push_back(lines[next++]);
      }
    }
    // The name check runs after every line read. name_part keeps the last entry line's name until
    // another entry line replaces it.
    if (name_part == upload_name) return collected;
  }
  return std::nullopt;
}

}  // namespace boardfiles
