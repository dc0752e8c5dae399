// The upload's description from its FILE_ID.DIZ (step 2000, row 19).
//
// FILE_ID.DIZ, with its control characters (0-31, 127) turned into blanks, is reflowed to 46
// columns into DESC.TMP in the current directory (kept until the end of the run: the pass
// banner reads it too) and replaces the caller's description: in the UPDESC file (step 2010) or
// in the upload's $DOOR.NAM entry (step 2020). The description file is replaced whole, never
// left half written. A $DOOR.NAM without the upload's entry shows "No file description found!"
// and the run goes on.
//
// The reflowed text is cut to 29 lines for UPDESC and 97 for $DOOR.NAM
// (boardfiles::kMaxUpdescDizLines, kMaxDoorNamDizLines), so that the entry, with the date line
// and a mark below it, is still one that sift's reader and pixspec's take. A cut shows
// "Replaced, FILE_ID.DIZ cut to 29 lines" on the row, on the sysop's screen only.
#pragma once

namespace sift {

struct UploadRun;

inline constexpr char kDescTmpName[] = "DESC.TMP";

// TakeDescriptionFromDiz: the step for an archive upload outside LOCAL and TEST mode with a
// description and dizindesc= Y; nothing otherwise.
void TakeDescriptionFromDiz(UploadRun& run);

}  // namespace sift
