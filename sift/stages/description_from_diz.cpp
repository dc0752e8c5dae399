#include "sift/stages/description_from_diz.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dosservices/control_characters.h"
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

using archives::ArchiveKind;

namespace {

void ShowMarker(UploadRun& run, int column, bool good) {
  const Colours& colours = run.screen.colours();
  run.screen.SendToCaller(CursorTo(kDescriptionStageRow, column) +
                          (good ? colours.bright_green : colours.red) + kSmallSquare);
}

// ReplaceDescriptionFile: the file's new lines, put in place whole.
void ReplaceDescriptionFile(const UploadRun& run, const std::vector<std::string>& lines) {
  ThrowIfFileError(dos::ReplaceFile(run.door.description_path, dos::JoinTextLines(lines),
                                    dos::LinkTarget::kFollowLink),
                   run.door.description_path);
}

// ShowCut: the sysop learns that FILE_ID.DIZ was cut, over the row's result text on the local
// screen only; the caller's screen stays as it always was.
void ShowCut(UploadRun& run, std::size_t lines) {
  constexpr unsigned char kYellowOnBlack = 0x0E;
  constexpr std::size_t kWidth = std::string_view("Description replaced with FILE_ID.DIZ ").size();
  std::string note = "Replaced, FILE_ID.DIZ cut to " + std::to_string(lines) + " lines";
  note.resize(std::max(note.size(), kWidth), ' ');
  run.screen.WriteScreenAt(note, kDescriptionStageRow, kResultColumn, kYellowOnBlack);
}

}  // namespace

void TakeDescriptionFromDiz(UploadRun& run) {
  const TestOutcome& outcome = run.outcome;
  if (outcome.archive == ArchiveKind::kNone || run.local_mode || run.test_mode ||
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
  for (std::string& line : diz_lines) line = dos::BlankControlCharacters(line);
  // The entry must stay one that the readers take once the date line and a mark are added.
  const std::size_t max_lines =
      run.door.prodoor ? boardfiles::kMaxDoorNamDizLines : boardfiles::kMaxUpdescDizLines;
  // One line more than the bound tells whether FILE_ID.DIZ goes on past it.
  std::vector<std::string> description = ReflowDiz(diz_lines, max_lines + 1);
  const bool cut = description.size() > max_lines;
  if (cut) description.resize(max_lines);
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
  if (cut) ShowCut(run, max_lines);
}

}  // namespace sift
