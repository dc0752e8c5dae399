// The test sequence that follows the start-up.
#pragma once

namespace sift {

struct UploadRun;

// RunTestSequence: classifies the upload and runs its tests (step 1200 on); returns when the
// run is to end.
void RunTestSequence(UploadRun& run);

}  // namespace sift
