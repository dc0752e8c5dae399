// EndRun: the end that every run goes through (after the tests, a failure, "was not received"
// and the ProDoor "Unable to parse" case).
//
//   2800  wipes and removes the work directory, only while it is the one this run made
//         (work_directory.h); when it cannot be removed, or is no longer that directory, the
//         run ends in the error report with this step code
//         local cursor to row 23 and shown; the colour reset and ESC[23;1H LF CR to both screens
//   2900  the caller line purged and closed (when it was active)
//   3000  local cursor to row 23, grey on black; DESC.TMP in the current directory deleted
// The program then exits with code 0.
#pragma once

namespace sift {

struct UploadRun;

// EndRun: the steps above; throws RunAbort (error 0) at step 2800 when the work directory
// cannot be removed.
void EndRun(UploadRun& run);

}  // namespace sift
