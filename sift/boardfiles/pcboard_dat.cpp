/*
 * Reads the caller's port and the node suffix from the numbered lines of PCBOARD.DAT, and maps a
 * port to a COM number. Line numbers are 1-based through LineAt.
 */
#include "sift/boardfiles/pcboard_dat.h"

#include <algorithm>

#include "dosservices/serial.h"
#include "dosservices/strlib.h"
#include "dosservices/trim.h"
#include "sift/text/leading_number.h"
#include "sift/text/text_lines.h"

namespace boardfiles {

using sift::LeadingNumber;
using sift::LineAt;
using sift::RoundToInt16;

CallerPort CallerPortFromLines(const std::vector<std::string>& lines) {
  // Only trailing blanks are removed, so a line with leading blanks matches neither prefix and
  // yields the empty port.
  const std::string port_line(dos::TrimTrailing(LineAt(lines, 52)));
  CallerPort port;
  if (port_line.starts_with("COM")) {
    port.irq = RoundToInt16(LeadingNumber(LineAt(lines, 158)));
    port.port = dos::ParseNumber(LineAt(lines, 159), 16, 0).value;
  } else if (port_line.starts_with("POR")) {
    port.kind = 1;
    // The number from the 5th character on; a line of just "POR" has none (port 0).
    const std::string_view number =
        std::string_view(port_line).substr(std::min<std::size_t>(4, port_line.size()));
    port.port = RoundToInt16(LeadingNumber(number));
  }
  return port;
}

std::string NodeSuffix(const std::vector<std::string>& lines, int node_number) {
  // The comparison is exact and untrimmed; "0 " or "00" still give a suffix.
  if (LineAt(lines, 90) == "0") return {};
  return std::to_string(node_number);
}

int ComNumberOfPort(const CallerPort& port) {
  // Ports 1-4 stand for COM1-COM4 as they are, whatever the kind. Beyond that, only a UART's base
  // address is looked up.
  if (port.port >= 1 && port.port <= 4) return port.port;
  if (port.kind == 0) return dos::ComNumberForUartBase(port.port);
  return 0;
}

}  // namespace boardfiles
