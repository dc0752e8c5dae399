// PCBOARD.DAT: the BBS's own configuration, a text file of numbered lines (line 1 first).
//
//   line  use
//    30   caller log base name (the node suffix is appended)
//    52   communication port, right-trimmed: "COM..." (lines 158, 159) or "POR..." (FOSSIL)
//    90   exactly "0": a single-node board, the node suffix is empty
//   158   with COM: the IRQ number (decimal)
//   159   with COM: the UART's I/O base address (hexadecimal; invalid gives port 0)
//   179   without ProDoor: the directory of the UPDESC files
//
// A line that the file does not have is runtime error 62 (input past end of file).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace boardfiles {

struct CallerPort {
  int kind = 0;  // 0 the UART, 1 the FOSSIL driver
  int port = 0;  // 0 none; UART: 1-4 COM1-COM4 or an I/O base address; FOSSIL: 1 = first port
  int irq = 0;
  bool operator==(const CallerPort&) const = default;
};

// CallerPortFromLines: the caller's port from lines 52, 158 and 159.
//   "COM2" / "3" / "2F8"  ->  kind 0, port 760, IRQ 3
//   "PORT1"               ->  kind 1, port 1, IRQ 0
//   "POR"                 ->  kind 1, port 0, IRQ 0 (no number from the 5th character on)
//   ""                    ->  kind 0, port 0, IRQ 0 (no serial output)
CallerPort CallerPortFromLines(const std::vector<std::string>& lines);

// NodeSuffix: the node number as text, or empty when line 90 reads exactly "0".
std::string NodeSuffix(const std::vector<std::string>& lines, int node_number);

// ComNumberOfPort: COM1-COM4 (1-4) that a port of the given kind stands for on this host, 0
// when none does: UART ports 1-4 and the bases 3F8, 2F8, 3E8, 2E8; FOSSIL ports 1-4.
int ComNumberOfPort(const CallerPort& port);

}  // namespace boardfiles
