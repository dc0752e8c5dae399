// What follows the start-up: the upload that was not received, and the test sequence.
#pragma once

namespace sift {

struct UploadRun;

// ShowNotReceived: the upload is not on disk: clears the screen, shows the upload path in
// bright white and, in bright red, the bell and " was not received.", then waits one second.
// No fail file is written.
void ShowNotReceived(UploadRun& run);

// RunTestSequence: classifies the upload and runs its tests (step 1200 on); returns when the
// run is to end.
void RunTestSequence(UploadRun& run);

}  // namespace sift
