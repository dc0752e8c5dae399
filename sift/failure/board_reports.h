// The file a virus leaves for the sysop: VIRUS.LOG (PCBFail.Txt is the run's own: fail_file.h).
#pragma once

#include <string>
#include <string_view>

#include "dosservices/clock.h"

namespace sift {

struct UploadRun;

// VirusLogText: the three lines of one detection: "VIRUS DETECTED! ", "Virus found in " + the
// upload path, and the date and time (MM-DD-YYYY at HH:MM:SS).
std::string VirusLogText(std::string_view upload_path, const dos::DateTime& when);

// AppendVirusLog: the detection appended to VIRUS.LOG in the current directory, all of it or
// nothing; a log that cannot be written throws RunAbort.
void AppendVirusLog(UploadRun& run);

}  // namespace sift
