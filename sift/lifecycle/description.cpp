/*
 * Reads the upload's description at start-up from the node's UPDESC file or from ProDoor's
 * $DOOR.NAM, storing the file's path for the later mark step. A missing file is not an error:
 * either reader then sets the no-description text and flag, and the flag makes MarkDescription
 * skip the run.
 */
#include "sift/lifecycle/description.h"

#include "descfiles/bar_line.h"
#include "dosservices/files.h"
#include "sift/boardfiles/description_files.h"
#include "sift/errors/run_abort.h"
#include "sift/errors/runtime_errors.h"
#include "sift/run/step_codes.h"
#include "sift/run/upload_run.h"
#include "sift/text/text_lines.h"

namespace sift {

using boardfiles::kDescriptionLength;
using boardfiles::kMaxDescriptionLines;

namespace {

void SetNoDescription(UploadRun& run) {
  run.door.description = kNoDescription;
  run.door.no_description = true;
}

}  // namespace

void ReadUpdescDescription(UploadRun& run, std::string_view updesc_dir) {
  run.step_code = step::kReadUpdescDescription;
  // The directory is joined without a separator, so updesc_dir must end in one; with suffix "1"
  // the name is UPDESC.1.
  run.door.description_path = std::string(updesc_dir) + "UPDESC." + run.caller.node_suffix;
  if (!dos::FileExists(run.door.description_path)) {
    SetNoDescription(run);
    return;
  }
  const std::vector<std::string> lines = ReadTextLines(run.door.description_path);
  run.door.description = boardfiles::UpdescDescription(LineAt(lines, 1));
  // Everything after the first line is kept as extra description lines; more than
  // kMaxDescriptionLines aborts the run instead of truncating them.
  if (lines.size() - 1 > kMaxDescriptionLines) AbortRun(kSubscriptOutOfRange);
  run.door.description_lines.assign(lines.begin() + 1, lines.end());
}

bool ReadDoorNamDescription(UploadRun& run) {
  run.step_code = step::kReadDoorNam;
  run.door.description_path = run.places.bbs_dir + "$DOOR.NAM";
  if (!dos::FileExists(run.door.description_path)) {
    SetNoDescription(run);
    return true;
  }
  const std::optional<std::vector<std::string>> entry =
      boardfiles::DoorNamEntryLines(ReadTextLines(run.door.description_path), run.upload.name);
  if (!entry) {
    // The caller line is not open yet: the bell and the message reach the local screen only.
    run.screen.SendToCaller(std::string(1, run.caller.bell));
    run.screen.LocalWrite("\x1b[2J\x1b[1;1H");
    run.screen.LocalSetColour(4, 0);
    run.screen.LocalWrite("Unable to parse " + run.door.description_path +
                          " properly.  Aborting...");
    return false;
  }
  // Only a first entry line longer than two characters replaces the description, with its bar-line
  // text cut to kDescriptionLength; otherwise the description keeps what it held before.
  if (!entry->empty() && entry->front().size() > 2) {
    run.door.description =
        std::string(descfiles::BarLineText(entry->front()).substr(0, kDescriptionLength));
  }
  return true;
}

}  // namespace sift
