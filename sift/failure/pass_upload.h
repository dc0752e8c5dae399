// PassUpload: the end of a test sequence that nothing rejected.
#pragma once

namespace sift {

struct UploadRun;

// PassUpload: removes PCBFail.Txt (written when the upload was found), so that the board posts
// the upload, shows the pass line on the bottom row and returns; the caller then ends the run
// (EndRun).
void PassUpload(UploadRun& run);

}  // namespace sift
