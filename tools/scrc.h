// scrc: appends a file's CRC-32 and name to the CRC list of advertising files.
//
//   scrc CRC.ADS D:\ADS\BBSAD.TXT   appends "<crc>,BBSAD.TXT" to CRC.ADS
//
// The command tail is upper-cased and split at single blanks; words after the second are
// ignored. Every text goes to the console in light cyan on black.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tools {

// The console as scrc sees it; tests hand in their own.
struct ScrcConsole {
  std::function<void(std::string_view)> write;            // CP437 text, "\n" line ends
  std::function<std::optional<std::string>()> read_line;  // nothing at end of input
};

// HostScrcConsole: standard output and standard input.
ScrcConsole HostScrcConsole();

// ScrcUsageText: the fifteen usage lines and the empty line after them.
std::string_view ScrcUsageText();

// RunScrc: one run of scrc on a command tail; the exit code (0 for every handled case, 1 when
// the list could not be written).
int RunScrc(std::string_view command_tail, const ScrcConsole& console);

}  // namespace tools
