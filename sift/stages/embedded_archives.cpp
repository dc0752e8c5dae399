/*
 * Finds ZIP, LZH and ARJ archives lying in the work directory after the upload was unpacked, and
 * builds one extract command for each kind present. The commands run in table order into the same
 * directory. The first command with a result above 0 fails the stage. When all succeed, the
 * integrity row's marker turns green and row 14 reports no errors. The outcome's embedded flag
 * lets the later virus scan note that unpacked contents are included.
 */
#include "sift/stages/embedded_archives.h"

#include <array>
#include <string>

#include "dosservices/files.h"
#include "dosservices/find.h"
#include "sift/run/archiver_commands.h"
#include "sift/run/memory_display.h"
#include "sift/run/step_codes.h"
#include "sift/run/tool_window.h"
#include "sift/run/upload_run.h"
#include "sift/screen/status_frame.h"

namespace sift {

using archives::ArchiveKind;

namespace {

constexpr int kAnyFileMask = 14;

// The archives looked for in the work directory, in this order.
struct EmbeddedKind {
  ArchiveKind kind;
  std::string_view pattern;
  int step_code;
};
// This table's order fixes both the order of the FindsEach answers and the order in which the
// commands run.
constexpr std::array<EmbeddedKind, 3> kEmbeddedKinds = {{
    {ArchiveKind::kZip, "*.ZIP", step::kEmbeddedZip},
    {ArchiveKind::kLzh, "*.LZH", step::kEmbeddedLzh},
    {ArchiveKind::kArj, "*.ARJ", step::kEmbeddedArj},
}};

}  // namespace

std::vector<ToolCall> EmbeddedUnpackCommands(const UploadRun& run) {
  const std::string& w = run.places.work_dir;
  std::vector<std::string_view> patterns;
  for (const EmbeddedKind& kind : kEmbeddedKinds) patterns.push_back(kind.pattern);
  // One listing of the work directory answers for the three kinds.
  const std::vector<bool> held = dos::FindsEach(w, patterns, kAnyFileMask);
  std::vector<ToolCall> commands;
  for (std::size_t i = 0; i < kEmbeddedKinds.size(); ++i) {
    const EmbeddedKind& kind = kEmbeddedKinds[i];
    // held[i] matches kEmbeddedKinds[i] because the patterns were pushed in table order. For
    // example, a work directory with A.ZIP and B.ARJ yields the ZIP command and then the ARJ one,
    // with no LZH step.
    if (!held[i]) continue;
    const ArchiverCall call = ArchiverCommand(run.config, kind.kind, ArchiveOperation::kExtract,
                                              w + "\\" + std::string(kind.pattern), w + "\\");
    commands.push_back({kind.step_code, call.path, call.arguments});
  }
  return commands;
}

StageResult TestEmbeddedArchives(UploadRun& run) {
  run.step_code = step::kEmbeddedArchives;
  CallerScreen& screen = run.screen;
  screen.ShowStageStart(kEmbeddedRow, "Processing imbedded archives :");
  // Cleared before looking, so the flag is true only when this stage found archives and went on to
  // unpack them.
  run.outcome.embedded = false;

  const std::vector<ToolCall> commands = EmbeddedUnpackCommands(run);
  if (commands.empty()) {
    screen.ShowStagePass(kEmbeddedRow, "None detected.                         ");
    return StageResult::kPassed;
  }
  screen.SendToCaller(FieldOutput(kEmbeddedRow, kResultColumn, screen.colours().bright_white,
                                  "Testing embedded archives CRC          "));
  run.outcome.embedded = true;
  for (const ToolCall& command : commands) {
    run.step_code = command.step_code;
    ShowMemoryDisplay(run);
    // Each tool starts with the cursor on row 14's result column and the colour set to bright
    // green.
    screen.SendToCaller(CursorTo(kEmbeddedRow, kResultColumn) + screen.colours().bright_green);
    if (RunToolInWindow(run, command.path, command.arguments) > 0) {
      run.step_code = step::kEmbeddedZip;  // the embedded-CRC rejection
      return StageResult::kFailed;
    }
  }
  screen.SendToCaller(FieldOutput(kIntegrityRow, kResultMarkerColumn, screen.colours().bright_green,
                                  std::string(1, kSmallSquare)));
  screen.ShowStagePass(kEmbeddedRow, "Embedded file(s) contains no errors.   ");
  return StageResult::kPassed;
}

}  // namespace sift
