// The date line (step 2200): the newest and oldest member dates, and with filesindesc= Y the
// member count, added after the upload's description: appended to the UPDESC file (step 2210)
// or written after the description lines of the upload's $DOOR.NAM entry (step 2220, the file
// replaced whole; left alone when no entry is the upload's).
#pragma once

namespace sift {

struct UploadRun;

// AddDateLine: the step for an upload that is no GIF, outside TEST mode, whose description file
// exists, with dateindesc= Y; nothing otherwise.
void AddDateLine(UploadRun& run);

}  // namespace sift
