// The sysop's word when the index cannot be used.
//
// The board hears only exit code 5 from a check ("internal error", the upload is posted), so an
// index that cannot be opened, created or written would otherwise fail every check unnoticed.
// One line on standard error names the index (its host path, or its server's URI without the
// password), why, and what to look at:
//
//   dos-zdcs: duplicate index /usr/local/var/lib/sift/DUPINDEX.DB cannot be used: cannot be
//   created: ... (open: unable to open database file: Permission denied); set SIFT_DUPINDEX to a
//   file in a directory the board's user may write (see dos-zdcs(1))
//
//   dos-zdcs: duplicate index postgresql://bbs:***@db/sift cannot be used: cannot be connected to
//   (connect: ...); check the server and the role that SIFT_DUPINDEX names (see dos-zdcs(1))
#pragma once

#include <string>
#include <string_view>

#include "dupcheck/index_address.h"

namespace dupcheck {

// IndexFaultLine: the line above, without its line end; `why` is the error text (an IndexError's,
// whose leading "index WHERE " is not repeated).
std::string IndexFaultLine(const IndexAddress& index, std::string_view why);

// ReportIndexFault: writes IndexFaultLine to standard error.
void ReportIndexFault(const IndexAddress& index, std::string_view why);

}  // namespace dupcheck
