// The duplicate check of one upload: the answer that the upload tester acts on.
//
//   exit code  line (examples)
//   0          No duplicates: none of 12 members known.
//   1          Some duplicates: 3 of 12 members known, most in C:\FILES\UTIL.ZIP.
//   2          Many duplicates: 10 of 12 members are in C:\FILES\UTIL.ZIP.
//   3          100% duplicate: all 12 members are in C:\FILES\UTIL.ZIP.
//   5          Duplicate check failed: <one-line reason>.
//
// An upload that is posted (0 or 1) is added to the index in the same write transaction that
// checked it, so of two copies uploaded at once the second is caught. When the index cannot be
// written the answer is 5: the upload would otherwise pass without being recorded.
#pragma once

#include <string>
#include <string_view>

#include "dupcheck/settings.h"

namespace dupcheck {

inline constexpr int kExitInternalError = 5;

struct CheckOutcome {
  int exit_code = kExitInternalError;
  std::string line;  // without a line end; may hold CP437 bytes of names, never control codes
};

// CheckUpload: checks the file named by a DOS path; adds it to the index when posted and
// `add_when_posted` (the UPLOAD word) is given.
CheckOutcome CheckUpload(std::string_view dos_path, bool add_when_posted, const Settings& settings);

// DisplayPath: a host path as the sysop knows it (its DOS path when a drive holds it), with
// control characters shown as blanks.
std::string DisplayPath(std::string_view host_path);

// Printable: text with control characters (0-31, 127) replaced by blanks.
std::string Printable(std::string_view text);

}  // namespace dupcheck
