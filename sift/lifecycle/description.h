// The upload's description at start-up, from the BBS's UPDESC file or from ProDoor's $DOOR.NAM
// (formats: sift/boardfiles/description_files.h).
#pragma once

#include <string_view>

namespace sift {

struct UploadRun;

// ReadUpdescDescription: step 800; the description from the UPDESC file in `updesc_dir`, or
// the no-description text when that file does not exist. More than 30 description lines is
// runtime error 9.
void ReadUpdescDescription(UploadRun& run, std::string_view updesc_dir);

// ReadDoorNamDescription: step 810; the description from $DOOR.NAM. False when the file exists
// but does not list the upload: the bell has gone out, the local screen shows "Unable to parse
// ..." in red, and the run is to end without tests.
bool ReadDoorNamDescription(UploadRun& run);

}  // namespace sift
