// The file a virus leaves for the sysop: VIRUS.LOG (PCBFail.Txt is the run's own: fail_file.h).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dosservices/clock.h"

namespace sift {

struct UploadRun;

// VirusLogText: the lines of one detection: "VIRUS DETECTED! ", "Virus found in " + the upload
// path, and the date and time (MM-DD-YYYY at HH:MM:SS); then, when the scanner named what it
// found, "Virus name: " + the name (several: "Virus names: " + the names joined with ", ").
// The first three lines are those of every board's older VIRUS.LOG, byte for byte.
std::string VirusLogText(std::string_view upload_path, const std::vector<std::string>& virus_names,
                         const dos::DateTime& when);

// AppendVirusLog: the detection appended to VIRUS.LOG in the current directory, all of it or
// nothing; a log that cannot be written throws RunAbort.
void AppendVirusLog(UploadRun& run);

}  // namespace sift
