// The start-up of a run: everything the tests need, gathered into the run's record in a fixed
// order of stages, each of which stores its step code first:
//
//   200  the local cursor hidden at row 1
//   300  the command line: UPLOAD BBSDIR HOMEDIR [LOCAL|TEST], upper-cased and split at each
//        blank (two blanks give an empty word); fewer than three words is runtime error 9;
//        an UPLOAD that is the absolute host path of an existing file (/srv/bbs/UP/FILE.ZIP)
//        is taken as its DOS path on the drive that holds it (C: is "/" without a mapping);
//        a DOSDRIVES with a bad entry, or one naming a missing directory, ends in the report
//   310  the upload looked up on disk; when there, PCBFail.Txt written in the BBS directory
//        (only a pass removes it); when not, an old one removed
//   400  PCBOARD.SYS in the BBS directory (missing: error report)   410 its record
//   500  the configuration file SIFTnnn.CFG by conference, else SIFT000.CFG (neither: error
//        report)
//   510  the configuration file (520 for each key), then the places it names (config_places.h)
//   600  PCBDOOR, the work directory (SIFTER; refused as work_directory.h describes), the bell
//   700  PCBOARD.DAT in the BBS directory (missing: error report)   710 its lines
//   800  the UPDESC description, or 810 the ProDoor description
//   820  the caller log (missing: error report, also in local mode)
//   900  the caller line
//  1000  the status frame; an upload that is not on disk was not received
//  1100  the description in the frame
//  1150  every configured program and the runner can be started (a missing one: CouldNotTest
//        naming the key, the path, the host path and the host's error text)
#pragma once

#include <string_view>

namespace sift {

struct UploadRun;

enum class StartupOutcome {
  kTestUpload,  // the upload is ready for the test sequence
  kEndRun,      // the run ends without tests (not received, or not listed in $DOOR.NAM)
};

// ShowNotReceived: the upload is not on disk: clears the screen, shows the upload path in
// bright white and, in bright red, the bell and " was not received.", then waits one second.
// The fail file written at step 310 goes: there is nothing to guard.
void ShowNotReceived(UploadRun& run);

// Startup: the stages above for a command tail (the arguments joined by single blanks).
// Faults end in RunAbort with the stage's step code stored in the run.
StartupOutcome Startup(UploadRun& run, std::string_view command_tail);

}  // namespace sift
