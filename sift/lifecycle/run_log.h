// The run's one line in the system log (ident "sift"), so that `journalctl -t sift` shows what
// became of every upload, by its outcome:
//
//   upload C:\UP\FILE.ZIP: passed                                                  (info)
//   upload C:\UP\FILE.ZIP: passed; the duplicate check could not run: dos-zdcs: ... (warning)
//   upload C:\UP\FILE.ZIP: refused by the VIRUS test; virus Eicar-Test-Signature    (notice)
//   upload C:\UP\FILE.ZIP: refused by the duplicate check; matches C:\FILES\A.ZIP   (notice)
//   upload C:\UP\FILE.ZIP: held for the SysOp: scanpath= C:\SIFT\BIN\NOSCAN
//     (/srv/bbs/SIFT/BIN/NOSCAN): No such file or directory; error 0 at step 1150 (...)  (warning)
//   upload C:\UP\FILE.ZIP: was not received                                        (info)
//   upload C:\UP\FILE.ZIP: error 53 at step 410 (Reading PCBOARD.SYS); file C:\PCB\PCBOARD.SYS
//     (/srv/bbs/PCB/PCBOARD.SYS): No such file or directory                          (error)
//
// An error names the runtime error, the step and its description, the report's extra line (a
// refused work directory, a bad DOSDRIVES) and, for a file error, the DOS path, the host path
// and the host's error text, then the DOSDRIVES note when the failing path's drive is not mapped
// ("DOSDRIVES is not set: C: is the host root /"). A refusal whose branch then met an error names
// both.
#pragma once

#include <string>

#include "dosservices/syslog.h"

namespace sift {

struct UploadRun;

// RunLogLine: the line for a run that has ended.
std::string RunLogLine(const UploadRun& run);

// RunLogPriority: the line's priority, as above.
dos::LogPriority RunLogPriority(const UploadRun& run);

// LogRunEnd: sends the run's line to the system log.
void LogRunEnd(const UploadRun& run);

}  // namespace sift
