// svalid: checks a configuration file of sift and reports to SVALID.RPT.
#include <iostream>
#include <string>
#include <string_view>

#include "dosservices/command_tail.h"
#include "dosservices/program_help.h"
#include "tools/svalid.h"

namespace {

constexpr std::string_view kHelp =
    "usage: svalid [d:\\path\\]SIFTnnn.CFG\n"
    "       svalid --help | --version\n"
    "\n"
    "Checks a configuration file of sift, key by key, and writes the verdicts to SVALID.RPT in\n"
    "the current directory (DOS paths, mapped through DOSDRIVES); the report's last line, the\n"
    "summary, is also shown.\n";

}  // namespace

int main(int argc, char** argv) {
  if (auto done = dos::AnswerHelpOrVersion(argc, argv, {"svalid", kHelp, SIFT_SUITE_VERSION})) {
    return *done;
  }
  const tools::SvalidOutcome outcome = tools::RunSvalid(dos::CommandTail(argc, argv));
  // The summary is flushed to standard output before any error line, so both appear in that order
  // when the two streams share a terminal.
  std::cout << outcome.summary << '\n' << std::flush;
  // RunSvalid sets a message only when SVALID.RPT could not be written, and the exit code is then
  // 1.
  if (!outcome.message.empty()) std::cerr << outcome.message << '\n';
  return outcome.exit_code;
}
