// scrc: adds a file's CRC-32 to the CRC list of advertising files.
#include <string>
#include <string_view>

#include "dosservices/command_tail.h"
#include "dosservices/program_help.h"
#include "tools/scrc.h"

namespace {

constexpr std::string_view kHelp =
    "usage: scrc [d:\\path\\]crc.ads [d:\\path\\]filename.ext\n"
    "       scrc --help | --version\n"
    "\n"
    "Adds the CRC-32 and the name of filename.ext to the CRC list crc.ads, which sift reads to\n"
    "recognise advertising files (DOS paths, mapped through DOSDRIVES).\n";

}  // namespace

int main(int argc, char** argv) {
  // A help or version request is answered and ends the run with the code it gives back; anything
  // else falls through.
  if (auto done = dos::AnswerHelpOrVersion(argc, argv, {"scrc", kHelp, SIFT_SUITE_VERSION})) {
    return *done;
  }
  // The command tail rebuilt from argv goes to RunScrc with the host console, and its exit code
  // ends the program.
  return tools::RunScrc(dos::CommandTail(argc, argv), tools::HostScrcConsole());
}
