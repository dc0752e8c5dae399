/*
 * Adds the sysop's file to an archive upload by running the archiver's add command for its type,
 * then restores the upload's start-up date. The date is restored for every upload that reaches
 * this step, whether or not the archiver ran.
 */
#include "sift/stages/added_file.h"

#include <string>

#include "sift/archive/upload_date.h"
#include "sift/run/archiver_commands.h"
#include "sift/run/memory_display.h"
#include "sift/run/step_codes.h"
#include "sift/run/tool_window.h"
#include "sift/run/upload_run.h"

namespace sift {

using archives::ArchiveKind;

void AddSysopFile(UploadRun& run) {
  if (run.upload.extension == "GIF") return;
  run.step_code = step::kAddFile;
  const TestOutcome& outcome = run.outcome;
  const std::string& file = run.config.addfilepath;
  const std::string& upload = run.upload.path;
  // An empty addfilepath= or a non-archive upload skips the archiver; only the date is restored.
  if (!file.empty() && outcome.archive != ArchiveKind::kNone) {
    ShowMemoryDisplay(run);
    // Any type other than ZIP or LZH gets the ARJ code, so a failing archiver is reported under
    // its own type's step.
    run.step_code = outcome.archive == ArchiveKind::kZip   ? step::kAddFileZip
                    : outcome.archive == ArchiveKind::kLzh ? step::kAddFileLzh
                                                           : step::kAddFileArj;
    const ArchiverCall call =
        ArchiverCommand(run.config, outcome.archive, ArchiveOperation::kAddFile, upload, file);
    RunToolInWindow(run, call.path, call.arguments);
  }
  RestoreUploadDate(run);
}

}  // namespace sift
