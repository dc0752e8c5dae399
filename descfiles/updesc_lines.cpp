/*
 * Reads the description text of UPDESC lines and builds their further lines.
 */
#include "descfiles/updesc_lines.h"

namespace descfiles {

std::string_view UpdescLineText(std::string_view line) {
  // A line of exactly 33 characters also gives "", since its text would start past its end.
  return line.size() > kUpdescPrefixLength ? line.substr(kUpdescPrefixLength) : std::string_view();
}

std::string UpdescMoreLine(std::string_view bar_line) {
  std::string line(kUpdescIndent, ' ');
  line += bar_line;
  return line;
}

}  // namespace descfiles
