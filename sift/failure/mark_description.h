// MarkDescription: the failed upload's description gets the line "| Sifter > " + fail reason.
//
//   3600  nothing in local or test mode or when the run found no description; otherwise the
//         description file must still exist (else the error report)
//   3610  PCBoard: the line appended to the UPDESC file, after 31 blanks
//   3620  ProDoor: $DOOR.NAM rewritten with the line at the end of the upload's entry, through
//         Temp.$$$ in the current directory; the list is replaced in one rename, so a stop at any
//         moment leaves the old list or the new one. An upload without its entry (or whose
//         entry is the list's last line) leaves the list as it is; an entry not closed by an
//         empty line ends in the error report (input past end of file).
#pragma once

namespace sift {

struct UploadRun;

// MarkDescription: the steps above with run.outcome.fail_reason; throws RunAbort on a file it
// cannot read or write, with the step code of the step under way.
void MarkDescription(UploadRun& run);

}  // namespace sift
