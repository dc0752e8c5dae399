#include "sift/stages/description_from_diz.h"

#include <optional>
#include <string>
#include <vector>

#include "dosservices/dosfile.h"
#include "dosservices/files.h"
#include "dosservices/text_lines.h"
#include "sift/boardfiles/description_rewrite.h"
#include "sift/errors/runtime_errors.h"
#include "sift/run/step_codes.h"
#include "sift/run/upload_run.h"
#include "sift/screen/status_frame.h"
#include "sift/text/diz_reflow.h"
#include "sift/text/text_lines.h"

namespace sift {

namespace {

void ShowMarker(UploadRun& run, int column, bool good) {
  const Colours& colours = run.screen.colours();
  run.screen.SendToCaller(CursorTo(kDescriptionStageRow, column) +
                          (good ? colours.bright_green : colours.red) + kSmallSquare);
}

// ReplaceDescriptionFile: the file's new lines, put in place whole.
void ReplaceDescriptionFile(const UploadRun& run, const std::vector<std::string>& lines) {
  ThrowIfDosError(dos::ReplaceFile(run.door.description_path, dos::JoinTextLines(lines),
                                   dos::LinkTarget::kFollowLink));
}

}  // namespace

void TakeDescriptionFromDiz(UploadRun& run) {
  const TestOutcome& outcome = run.outcome;
  if (!(outcome.zip || outcome.lzh || outcome.arj) || run.local_mode || run.test_mode ||
      run.door.no_description || !IsOn(run.config.dizindesc)) {
    return;
  }
  run.step_code = step::kFileIdDizDescription;
  CallerScreen& screen = run.screen;
  screen.ShowStageStart(kDescriptionStageRow, "Testing for description file :");
  ShowMarker(run, kResultMarkerColumn, true);
  const std::string diz = run.places.work_dir + "\\FILE_ID.DIZ";
  if (!dos::FileExists(diz)) {
    screen.ShowStageNote(kDescriptionStageRow, "No description file found in archive. ");
    screen.ShowStageActivity(kDescriptionStageRow);
    return;
  }
  std::vector<std::string> diz_lines = ReadTextLines(diz);
  // The uploader's text goes to every caller who lists files: no control character survives.
  for (std::string& line : diz_lines) line = BlankControlCharacters(line);
  const std::vector<std::string> description = ReflowDiz(diz_lines);
  ThrowIfDosError(dos::WriteWholeFile(kDescTmpName, dos::JoinTextLines(description)));
  ShowMarker(run, kResultMarkerColumn, true);

  if (!dos::FileExists(run.door.description_path)) return;
  if (!run.door.prodoor) {
    run.step_code = step::kFileIdDizPcboard;
    ReplaceDescriptionFile(run, boardfiles::UpdescWithDescription(
                                    ReadTextLines(run.door.description_path), description));
  } else {
    run.step_code = step::kFileIdDizProdoor;
    const std::optional<std::vector<std::string>> list = boardfiles::DoorNamWithDescription(
        ReadTextLines(run.door.description_path), run.upload.spec, run.upload.name, description);
    if (!list) {
      ShowMarker(run, kResultMarkerColumn, false);
      screen.ShowStageNote(kDescriptionStageRow, "No file description found!            ");
      ShowMarker(run, kActivityMarkerColumn, false);
      return;
    }
    ReplaceDescriptionFile(run, *list);
  }
  screen.ShowStagePass(kDescriptionStageRow, "Description replaced with FILE_ID.DIZ ");
  screen.ShowStageActivity(kDescriptionStageRow);
}

}  // namespace sift
