/*
 * Fills the run's description from one of two board files, recording the step code first.
 * ReadUpdescDescription cuts the text from a fixed column of the UPDESC first line and keeps the
 * later lines. ReadDoorNamDescription finds the upload's entry through DoorNamEntryLines and keeps
 * its first "|" line. An absent file leaves the no-description text and flag.
 */
#include "sift/description.h"

#include "dosservices/files.h"
#include "dosservices/parsefsp.h"
#include "sift/run_abort.h"
#include "sift/runtime_errors.h"
#include "sift/text_lines.h"
#include "sift/upload_run.h"

namespace sift {

namespace {

constexpr std::size_t kUpdescColumn = 34;

void SetNoDescription(UploadRun& run) {
  run.description = kNoDescription;
  run.no_description = true;
}

}  // namespace

std::string UpdescDescription(std::string_view first_line) {
  // Column 34 counts from 1, hence index 33; a line of 33 characters or fewer gives "".
  if (first_line.size() < kUpdescColumn) return {};
  return std::string(first_line.substr(kUpdescColumn - 1, kDescriptionLength));
}

std::optional<std::vector<std::string>> DoorNamEntryLines(const std::vector<std::string>& lines,
                                                          std::string_view upload_name) {
  std::vector<std::string> collected;
  std::string name_part;
  std::size_t next = 0;
  while (next < lines.size()) {
    const std::string& line = lines[next++];
    // A line holding the upload name anywhere opens a candidate entry; scanning resumes after its
    // collected lines, so those are never taken for entry lines.
    if (line.find(upload_name) != std::string::npos) {
      name_part = dos::PARSEFSP(line).name;
      collected.clear();
      if (next < lines.size()) collected.push_back(lines[next++]);
      // The first line not beginning with "|", such as an entry's blank last line, is collected
      // too.
      while (!collected.empty() && collected.back().starts_with('|') && next < lines.size()) {
        if (collected.size() == kMaxDoorNamLines) AbortRun(kSubscriptOutOfRange);
        collected.push_back(lines[next++]);
      }
    }
    if (name_part == upload_name) return collected;
  }
  return std::nullopt;
}

void ReadUpdescDescription(UploadRun& run, std::string_view updesc_dir) {
  run.step_code = 800;
  run.description_path = std::string(updesc_dir) + "UPDESC." + run.node_suffix;
  if (!dos::FileExists(run.description_path)) {
    SetNoDescription(run);
    return;
  }
  const std::vector<std::string> lines = ReadTextLines(run.description_path);
  run.description = UpdescDescription(LineAt(lines, 1));
  if (lines.size() - 1 > kMaxDescriptionLines) AbortRun(kSubscriptOutOfRange);
  run.description_lines.assign(lines.begin() + 1, lines.end());
}

bool ReadDoorNamDescription(UploadRun& run) {
  run.step_code = 810;
  run.description_path = run.bbs_dir + "$DOOR.NAM";
  if (!dos::FileExists(run.description_path)) {
    SetNoDescription(run);
    return true;
  }
  const std::optional<std::vector<std::string>> entry =
      DoorNamEntryLines(ReadTextLines(run.description_path), run.upload_name);
  if (!entry) {
    // The caller line is not open yet: the bell and the message reach the local screen only.
    run.screen.SendToCaller(std::string(1, run.bell));
    run.screen.LocalWrite("\x1b[2J\x1b[1;1H");
    run.screen.LocalSetColour(4, 0);
    run.screen.LocalWrite("Unable to parse " + run.description_path + " properly.  Aborting...");
    return false;
  }
  // For "| The description" this keeps "The description"; a first line of two characters or fewer
  // leaves the description as it was.
  if (!entry->empty() && entry->front().size() > 2) {
    run.description = entry->front().substr(2, kDescriptionLength);
  }
  return true;
}

}  // namespace sift
