#include "dupcheck/index_fault.h"

#include <cstdio>

#include "dosservices/control_characters.h"
#include "dupcheck/upload_check.h"

namespace dupcheck {

std::string IndexFaultLine(const std::filesystem::path& index, std::string_view why) {
  const std::string repeated = "index " + index.string() + " ";
  if (why.starts_with(repeated)) why.remove_prefix(repeated.size());
  return "dos-zdcs: duplicate index " + dos::BlankControlCharacters(index.string()) +
         " cannot be used: " + dos::BlankControlCharacters(why) +
         "; set SIFT_DUPINDEX to a file in a directory the board's user may write (see "
         "dos-zdcs(1))";
}

void ReportIndexFault(const std::filesystem::path& index, std::string_view why) {
  const std::string line = IndexFaultLine(index, why) + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fflush(stderr);
}

}  // namespace dupcheck
