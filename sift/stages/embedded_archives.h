// Embedded archives (steps 1600-1630): archives found at the top of the work directory are
// unpacked into it, one level deep, and judged like the upload.
//
// Every kind found is tested, in the order ZIP, LZH, ARJ, each with its own command:
//
//   kind   step   tool path    arguments
//   ZIP    1610   unzippath=   unzipparms= + " -o " + workdir + "\*.ZIP " + workdir + "\"
//   LZH    1620   lhapath=     " e /m " + workdir + "\*.LZH " + workdir + "\"
//   ARJ    1630   arjpath=     " e -iy " + workdir + "\*.ARJ " + workdir + "\"
//
// The first result above 0 fails the upload (step 1610); the kinds after it are not run.
#pragma once

#include <vector>

#include "sift/stages/integrity.h"
#include "sift/stages/stage_result.h"

namespace sift {

struct UploadRun;

// EmbeddedUnpackCommands: the commands for the kinds of archive in the work directory.
std::vector<ToolCall> EmbeddedUnpackCommands(const UploadRun& run);

// TestEmbeddedArchives: the test on row 14; sets the outcome's embedded flag when it unpacks.
StageResult TestEmbeddedArchives(UploadRun& run);

}  // namespace sift
