// The sysop's word when the index cannot be used.
//
// The board hears only exit code 5 from a check ("internal error", the upload is posted), so an
// index that cannot be opened, created or written would otherwise fail every check unnoticed.
// One line on standard error names the index's host path, why, and how to move it:
//
//   dos-zdcs: duplicate index /usr/local/var/lib/sift/DUPINDEX.DB cannot be used: cannot be
//   created: ... (open: unable to open database file: Permission denied); set SIFT_DUPINDEX to a
//   file in a directory the board's user may write (see dos-zdcs(1))
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace dupcheck {

// IndexFaultLine: the line above, without its line end; `why` is the error text (an IndexError's,
// whose leading "index PATH " is not repeated).
std::string IndexFaultLine(const std::filesystem::path& index, std::string_view why);

// ReportIndexFault: writes IndexFaultLine to standard error.
void ReportIndexFault(const std::filesystem::path& index, std::string_view why);

}  // namespace dupcheck
