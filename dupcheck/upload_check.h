// The duplicate check of one upload: the answer that the upload tester acts on.
//
//   exit code  line (examples)
//   0          No duplicates: none of 12 members known.
//   1          Some duplicates: 3 of 12 members known, most in C:\FILES\UTIL.ZIP.
//   2          Many duplicates: 10 of 12 members are in C:\FILES\UTIL.ZIP.
//   3          100% duplicate: all 12 members are in C:\FILES\UTIL.ZIP.
//   5          Duplicate check failed: <one-line reason>.
//   200-255    Duplicate check failed: <reason>, when the LZH unpacker could not do its job
//              (killed, out of time or room, missing): a tool fault, which holds the upload.
//
// An upload that is posted (0 or 1) is added to the index in the same write transaction that
// checked it, so of two copies uploaded at once the second is caught. When the index cannot be
// written the answer is 5: the upload would otherwise pass without being recorded.
//
// Beside the exit code the checker writes into the tool report that sift names
// (dosservices/tool_report.h): "fault: dos-zdcs: <why>" with every 5 and fault code (the index's
// host path or its server's URI without the password, and the store's or the system's reason),
// "duplicate: <the known file>" with 2 and 3 (its DOS path when a drive maps it, else its host
// path). The exit code stays the board's: 5 is posted.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "dupcheck/settings.h"

namespace dupcheck {

inline constexpr int kExitInternalError = 5;

struct CheckOutcome {
  int exit_code = kExitInternalError;
  std::string line;       // without a line end; may hold CP437 bytes of names, never control codes
  std::string fault;      // with 5 or a fault code (200-255): why the check could not be done
  std::string duplicate;  // with 2 and 3: the known file the upload matched (DisplayPath)
};

// ReportOutcome: writes the tool report lines of an outcome (see above).
void ReportOutcome(const CheckOutcome& outcome);

// ReportUnchecked: the system-log line for a file left out of the index because its archive
// headers disagree ("not indexed: <host path>: <why>").
void ReportUnchecked(const std::filesystem::path& host_path, std::string_view why);

// ReportFault: writes "fault: dos-zdcs: <why>" into the tool report.
void ReportFault(std::string_view why);

// CheckUpload: checks the file named by a DOS path; adds it to the index when posted and
// `add_when_posted` (the UPLOAD word) is given.
CheckOutcome CheckUpload(std::string_view dos_path, bool add_when_posted, const Settings& settings);

// DisplayPath: a host path as the sysop knows it (its DOS path when a drive holds it), with
// control characters shown as blanks.
std::string DisplayPath(std::string_view host_path);

}  // namespace dupcheck
