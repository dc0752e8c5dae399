#include "dupcheck/index_fault.h"

#include <cstdio>

#include "dosservices/control_characters.h"
#include "dupcheck/upload_check.h"

namespace dupcheck {

std::string IndexFaultLine(const IndexAddress& index, std::string_view why) {
  const std::string shown = Shown(index);
  const std::string repeated = "index " + shown + " ";
  if (why.starts_with(repeated)) why.remove_prefix(repeated.size());
  const std::string way_out =
      index.on_server()
          ? "check the server and the role that SIFT_DUPINDEX names (see dos-zdcs(1))"
          : "set SIFT_DUPINDEX to a file in a directory the board's user may write (see "
            "dos-zdcs(1))";
  return "dos-zdcs: duplicate index " + dos::BlankControlCharacters(shown) +
         " cannot be used: " + dos::BlankControlCharacters(why) + "; " + way_out;
}

void ReportIndexFault(const IndexAddress& index, std::string_view why) {
  const std::string line = IndexFaultLine(index, why) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace dupcheck
