// The files a failure leaves for the BBS and the sysop: PCBFail.Txt and VIRUS.LOG.
#pragma once

#include <string>
#include <string_view>

#include "dosservices/clock.h"

namespace sift {

struct UploadRun;

// FailFileText: the one line of PCBFail.Txt, "There is a problem with " + the upload name.
std::string FailFileText(std::string_view upload_name);

// WriteFailFile: PCBFail.Txt in the BBS directory, made anew in one piece; its presence tells
// the BBS that the upload failed. A file that cannot be written throws RunAbort.
void WriteFailFile(UploadRun& run);

// VirusLogText: the three lines of one detection: "VIRUS DETECTED! ", "Virus found in " + the
// upload path, and the date and time (MM-DD-YYYY at HH:MM:SS).
std::string VirusLogText(std::string_view upload_path, const dos::DateTime& when);

// AppendVirusLog: the detection appended to VIRUS.LOG in the current directory, all of it or
// nothing; a log that cannot be written throws RunAbort.
void AppendVirusLog(UploadRun& run);

}  // namespace sift
