// libFuzzer target for PCBOARD.DAT as sift reads it at start (node suffix, caller port) and as
// MSGLOC follows it to a conference's message base through the conference-names file.
//
// Input: one byte for the node number, two for the conference (little-endian, signed), then
// PCBOARD.DAT and (after a part marker, input_parts.h) the names file. They go onto the scratch
// drive as C:\PCB\PCBOARD.DAT and C:\PCB\CNAMES, beside a base C:\MSGS\MAIN.
//
// Checks: a file too short for a line that is read ends the run with error 62, a number out of
// range with error 6, and nothing else does; the port is one sift can name; MSGLOC finds a base
// only for a conference in range, always on the line it should be, and only one that exists.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dosservices/files.h"
#include "dosservices/text_lines.h"
#include "fuzz/input_parts.h"
#include "fuzz/require.h"
#include "fuzz/scratch_drive.h"
#include "msgbase/msgloc.h"
#include "sift/boardfiles/pcboard_dat.h"
#include "sift/errors/run_abort.h"
#include "sift/errors/runtime_errors.h"

using fuzz_support::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const int node = data[0];
  const auto conference = static_cast<std::int16_t>(data[1] | (data[2] << 8));
  const std::vector<std::string_view> parts =
      fuzz_support::InputParts(fuzz_support::AsBytes(data + 3, size - 3), 2);
  const std::vector<std::string> lines = dos::SplitTextLines(parts[0]);

  try {
    const std::string suffix = boardfiles::NodeSuffix(lines, node);
    Require(suffix == (lines[89] == "0" ? std::string() : std::to_string(node)),
            "the node suffix is empty for a single-node board, else the node number");
    const boardfiles::CallerPort port = boardfiles::CallerPortFromLines(lines);
    Require(port.kind == 0 || port.kind == 1, "the port is a UART or a FOSSIL port");
    const int com = boardfiles::ComNumberOfPort(port);
    Require(com >= 0 && com <= 4 && (port.port != 0 || com == 0),
            "the port is COM1-COM4 or none, and none without a port");
  } catch (const sift::RunAbort& abort) {
    Require((abort.error_number() == sift::kInputPastEnd && lines.size() < 159) ||
                abort.error_number() == sift::kOverflow,
            "PCBOARD.DAT ends the run only when too short (error 62) or a number overflows (6)");
  }

  const fuzz_support::ScratchDrive& drive = fuzz_support::ScratchDrive::Get();
  drive.Clear();
  drive.Write("PCB/PCBOARD.DAT", parts[0]);
  if (parts.size() > 1) drive.Write("PCB/CNAMES", parts[1]);
  drive.Write("MSGS/MAIN", "");
  const msgbase::MsglocResult base = msgbase::MSGLOC("C:\\PCB\\PCBOARD.DAT", conference);
  Require(base.result == 0 || base.result == 1, "MSGLOC answers 0 or 1");
  Require((conference >= 0 && conference <= msgbase::kMaxConference) ||
              (base.result == 1 && base.base_path.empty()),
          "MSGLOC finds nothing for a conference out of range");
  Require(base.result != 0 || dos::FileExists(base.base_path), "MSGLOC finds bases that exist");
  if (conference >= 0 && conference <= msgbase::kMaxConference && lines.size() >= 31 &&
      lines[30] == "C:\\PCB\\CNAMES" && parts.size() > 1) {
    const std::vector<std::string> names = dos::SplitTextLines(parts[1]);
    const std::size_t wanted = static_cast<std::size_t>(conference) * 33 + 10;
    Require(base.base_path == (names.size() >= wanted ? names[wanted - 1] : std::string()),
            "MSGLOC takes line conference x 33 + 10 of the names file");
  }
  return 0;
}
