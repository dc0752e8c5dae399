/*
 * Runs the configured scanner over every file in the work directory, which by now also holds the
 * contents of any embedded archives. It rejects only when the exit code equals scanerrorlevel=.
 */
#include "sift/stages/virus_scan.h"

#include "sift/run/memory_display.h"
#include "sift/run/step_codes.h"
#include "sift/run/tool_window.h"
#include "sift/run/upload_run.h"
#include "sift/screen/status_frame.h"

namespace sift {

bool ScanFindsVirus(int result, int scan_error_level) {
  // Only an exact match rejects: with a level of 1, result 1 rejects, while 2 or any other code
  // passes.
  return result == scan_error_level;
}

StageResult ScanForViruses(UploadRun& run) {
  run.step_code = step::kVirusScan;
  CallerScreen& screen = run.screen;
  screen.ShowStageStart(kVirusRow, "Test for any virus infection :");
  if (run.outcome.embedded) {
    screen.ShowStageNote(kVirusRow, "Including IMBEDDED files... ");
    screen.ShowStageActivity(kVirusRow);
  }
  ShowMemoryDisplay(run);
  const int result = RunToolInWindow(
      run, run.config.scanpath, " " + run.config.scanparms + " " + run.places.work_dir + "\\*.*");
  if (ScanFindsVirus(result, run.config.scanerrorlevel)) {
    run.step_code = step::kVirusRejection;
    return StageResult::kFailed;
  }
  screen.ShowStagePass(kVirusRow, "No virus infection detected.");
  return StageResult::kPassed;
}

}  // namespace sift
