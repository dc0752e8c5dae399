#include "sift/stages/added_file.h"

#include <string>

#include "sift/archive/upload_date.h"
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
  if (!file.empty() && outcome.archive != ArchiveKind::kNone) {
    ShowMemoryDisplay(run);
    if (outcome.archive == ArchiveKind::kZip) {
      run.step_code = step::kAddFileZip;
      RunToolInWindow(run, run.config.zippath, run.config.zipparms + " -a " + upload + " " + file);
    } else if (outcome.archive == ArchiveKind::kLzh) {
      run.step_code = step::kAddFileLzh;
      RunToolInWindow(run, run.config.lhapath, " a " + upload + " " + file);
    } else {
      run.step_code = step::kAddFileArj;
      RunToolInWindow(run, run.config.arjpath, " a -e " + upload + " " + file);
    }
  }
  RestoreUploadDate(run);
}

}  // namespace sift
