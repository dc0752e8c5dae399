#include "sift/failure/pass_upload.h"

#include <string>

#include "sift/run/fail_file.h"
#include "sift/run/upload_run.h"
#include "sift/screen/status_frame.h"

namespace sift {

void PassUpload(UploadRun& run) {
  // Every test ran and none refused: only now may the board post the upload.
  RemoveFailFile(run);
  run.end.passed = true;
  run.screen.SendToCaller(CursorTo(kBottomRow, 10) + run.screen.colours().bright_white +
                          "     File passed.  Leaving the lab, thanks for uploading!    " +
                          "\x1b[1;0m");
}

}  // namespace sift
