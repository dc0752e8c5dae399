// TD0 disk images (steps 1700-1710): when the work directory holds a .TD0 file, tdcheckpath=
// runs with " " + workdir + "\*.TD0" (whether or not the key is set); a result above 0 fails.
#pragma once

#include "sift/stages/stage_result.h"

namespace sift {

struct UploadRun;

// TestDiskImages: the test on row 14; passes at once without a .TD0 file.
StageResult TestDiskImages(UploadRun& run);

}  // namespace sift
