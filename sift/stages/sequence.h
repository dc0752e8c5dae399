// The test sequence that follows the start-up: classification (step 1200), then the stages in
// table order (sequence.cpp), each when its condition holds, ending in one pass or one failure
// branch.
//
// What runs, by kind of upload:
//   archive (ZIP, LZH, ARJ, self-extractor)  1-3, 5-10, 11, 13-17 (test mode: no 3, 5, 11, 13, 16)
//   untested-accepted                         5, 8, 9 (nothing), 13, 14 (not a GIF), 16, 17
//   GIF with GIF testing enabled              12, 16, 17
//   unaccepted                                the unaccepted-format branch
// Without scanpath= stages 8 and 9 are skipped.
#pragma once

namespace sift {

struct UploadRun;

// RunTestSequence: classifies the upload and runs its tests; returns when the run is to end.
void RunTestSequence(UploadRun& run);

}  // namespace sift
