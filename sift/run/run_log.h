// The run's one line in the system log (ident "sift"), so that `journalctl -t sift` shows what
// became of every upload:
//
//   upload C:\UP\FILE.ZIP: passed
//   upload C:\UP\FILE.ZIP: failed the Virus test
//   upload C:\UP\FILE.ZIP: was not received
//   upload C:\UP\FILE.ZIP: error 53 at step 410 (Reading PCBOARD.SYS); file C:\PCB\PCBOARD.SYS
//     (/srv/bbs/PCB/PCBOARD.SYS): No such file or directory
//
// An error names the runtime error, the step and its description, the report's extra line (a
// refused work directory, a bad DOSDRIVES) and, for a file error, the DOS path, the host path
// and the host's error text.
#pragma once

#include <string>

namespace sift {

struct UploadRun;

// RunLogLine: the line for a run that has ended.
std::string RunLogLine(const UploadRun& run);

// LogRunEnd: sends the run's line to the system log.
void LogRunEnd(const UploadRun& run);

}  // namespace sift
