// PassUpload: the end of a test sequence that nothing rejected.
#pragma once

namespace sift {

struct UploadRun;

// PassUpload: shows the pass line on the bottom row and returns; the caller then ends the run
// (EndRun). Nothing is written to the board for a pass.
void PassUpload(UploadRun& run);

}  // namespace sift
