#include "sift/failure/pass_upload.h"

#include <string>

#include "sift/run/upload_run.h"
#include "sift/screen/status_frame.h"

namespace sift {

void PassUpload(UploadRun& run) {
  run.screen.SendToCaller(CursorTo(kBottomRow, 10) + run.screen.colours().bright_white +
                          "     File passed.  Leaving the lab, thanks for uploading!    " +
                          "\x1b[1;0m");
}

}  // namespace sift
