// SIFT.ERR in the current directory: the run's error log. The error report (the run's end,
// sift/lifecycle/error_trap.h) writes its record here, and a stage notes a fault that does not
// end the run.
//
//   12-06-2026 14:03:11  Error 53 has occured!      12-06-2026 14:03:11  Note
//   FUBAR Number: 1340                              Duplicate check could not run: ...
//   Occured while: ...                              ===...=== (67)
//   ===...=== (67)
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sift {

inline constexpr std::string_view kErrorLogName = "SIFT.ERR";

// ErrorLogLines: the SIFT.ERR lines of one report (without line ends); step 520 adds the key
// whose value is missing.
std::vector<std::string> ErrorLogLines(const std::string& date, const std::string& time,
                                       int error_number, const std::string& code_text,
                                       const std::string& description, int step_code,
                                       const std::string& config_key);

// AppendToErrorLog: the lines appended to SIFT.ERR all or nothing; when there is no place for
// them, they go to standard error behind a line that says why.
void AppendToErrorLog(const std::vector<std::string>& lines);

// NoteInErrorLog: a dated record of lines appended to SIFT.ERR, for a fault that does not end
// the run (on standard error when SIFT.ERR cannot be written). Never throws.
void NoteInErrorLog(const std::vector<std::string>& lines) noexcept;

}  // namespace sift
