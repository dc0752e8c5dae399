/*
 * Looks for .TD0 disk images in the work directory. When one is there, it runs the disk-image
 * checker on the whole pattern, fails the upload on a result above 0 and otherwise shows a pass on
 * row 14.
 */
#include "sift/stages/disk_images.h"

#include <string>

#include "dosservices/find.h"
#include "sift/run/memory_display.h"
#include "sift/run/step_codes.h"
#include "sift/run/tool_window.h"
#include "sift/run/upload_run.h"
#include "sift/screen/status_frame.h"

namespace sift {
namespace {

constexpr int kAnyFileMask = 14;

}  // namespace

StageResult TestDiskImages(UploadRun& run) {
  run.step_code = step::kDiskImages;
  const std::string images = run.places.work_dir + "\\*.TD0";
  dos::FindBuffer found;
  // A non-zero answer from FindFirst means no image matched, so such an upload passes without
  // writing anything on row 14.
  if (dos::FindFirst(found, images, kAnyFileMask) != 0) return StageResult::kPassed;

  CallerScreen& screen = run.screen;
  screen.SendToCaller(FieldOutput(kEmbeddedRow, kResultColumn, screen.colours().bright_white,
                                  "Detected .TD0, testing with TDCHECK.  "));
  ShowMemoryDisplay(run);
  if (RunToolInWindow(run, run.config.tdcheckpath, " " + images) > 0) {
    run.step_code = step::kDiskImageRejection;
    return StageResult::kFailed;
  }
  screen.ShowStagePass(kEmbeddedRow, ".TD0 file contains no errors.         ");
  return StageResult::kPassed;
}

}  // namespace sift
