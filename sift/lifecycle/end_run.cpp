/*
 * Ends every run in three steps, each under its own step code, so that a fault is reported with
 * the step under way.
 */
#include "sift/lifecycle/end_run.h"

#include "dosservices/files.h"
#include "sift/errors/run_abort.h"
#include "sift/errors/runtime_errors.h"
#include "sift/lifecycle/caller_line.h"
#include "sift/run/step_codes.h"
#include "sift/run/upload_run.h"
#include "sift/run/work_directory.h"
#include "sift/screen/ansi.h"

namespace sift {

void EndRun(UploadRun& run) {
  run.step_code = step::kEndWorkDirectory;
  // The abort comes before either screen is touched, so the error report's own exit steps restore
  // the local screen.
  if (!WipeWorkDirectory(run)) AbortRun(kStageJump);
  run.screen.LocalMoveCursor(23, 1);
  run.screen.LocalWrite(kShowCursor);
  run.screen.SendToCaller(run.screen.colours().reset + "\x1b[23;1H\n\r");

  run.step_code = step::kEndCallerLine;
  if (CallerLineActive(run)) {
    run.serial.line->Purge();
    run.screen.PlaceCursorAfterUserName(run.caller.user_name);
    CloseCallerLine(run);
  }

  run.step_code = step::kEndScreen;
  run.screen.LocalMoveCursor(23, 1);
  run.screen.LocalSetColour(7, 0);
  dos::DeleteFile("DESC.TMP");
}

}  // namespace sift
