// msgscan: lists and checks a message base; see msgbase/msgscan.h.
#include <string>
#include <string_view>
#include <vector>

#include "dosservices/console.h"
#include "dosservices/program_help.h"
#include "msgbase/msgscan.h"

namespace {

// The --help text, fuller than the usage line RunMsgscan writes on a bad command line.
constexpr std::string_view kHelp =
    "usage: msgscan [/L] base\n"
    "       msgscan --help | --version\n"
    "\n"
    "Checks a PCBoard message base against its index (base.NDX) and prints one line per\n"
    "problem, among them every reason why sift would not post into the base and what an\n"
    "interrupted posting left; /L lists every message first. Nothing is written, and a FIFO or\n"
    "device in the place of the base or index is refused without being opened.\n"
    "Exit code 0 clean, 1 problems found (an index that is a FIFO or device among them),\n"
    "2 bad command line or the base cannot be opened (a FIFO or device among them).\n";

}  // namespace

int main(int argc, char** argv) {
  // A value here means --help or --version was answered, and it is the exit code.
  if (auto done = dos::AnswerHelpOrVersion(argc, argv, {"msgscan", kHelp, SIFT_SUITE_VERSION})) {
    return *done;
  }
  // argv[0] is left out, so RunMsgscan sees only the arguments.
  const std::vector<std::string> args(argv + 1, argv + argc);
  // RunMsgscan's return value becomes the process exit code.
  return msgbase::RunMsgscan(args, [](std::string_view text) { dos::ConsoleWrite(text); });
}
