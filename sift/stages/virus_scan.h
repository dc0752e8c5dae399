// The virus scan (step 1800): scanpath= with " " + scanparms= + " " + workdir + "\*.*" over
// everything in the work directory. Only a result equal to scanerrorlevel= means a virus; every
// other result passes, negative ones included.
#pragma once

#include "sift/stages/stage_result.h"

namespace sift {

struct UploadRun;

// ScanFindsVirus: the result is the configured virus exit code.
bool ScanFindsVirus(int result, int scan_error_level);

// ScanForViruses: the scan on row 15 ("Including IMBEDDED files... " after embedded archives).
StageResult ScanForViruses(UploadRun& run);

}  // namespace sift
