// The sysop's file added to a passing archive (step 2300): addfilepath= goes into a ZIP (2310),
// LZH (2320) or ARJ (2330) upload through its archiver; then the upload gets back the date it
// had at start-up, whatever its type.
#pragma once

namespace sift {

struct UploadRun;

// AddSysopFile: the step for an upload that is no GIF; nothing for a GIF.
void AddSysopFile(UploadRun& run);

}  // namespace sift
