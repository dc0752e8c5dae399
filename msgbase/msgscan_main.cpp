// msgscan: lists and checks a message base; see msgbase/msgscan.h.
#include <string>
#include <string_view>
#include <vector>

#include "dosservices/console.h"
#include "dosservices/program_help.h"
#include "msgbase/msgscan.h"

namespace {

constexpr std::string_view kHelp =
    "usage: msgscan [/L] base\n"
    "       msgscan --help | --version\n"
    "\n"
    "Checks a PCBoard message base against its index (base.NDX) and prints one line per\n"
    "problem; /L lists every message first. Nothing is written. Exit code 0 clean, 1 problems\n"
    "found, 2 bad command line or the base cannot be opened.\n";

}  // namespace

int main(int argc, char** argv) {
  if (auto done = dos::AnswerHelpOrVersion(argc, argv, {"msgscan", kHelp, SIFT_SUITE_VERSION})) {
    return *done;
  }
  const std::vector<std::string> args(argv + 1, argv + argc);
  return msgbase::RunMsgscan(args, [](std::string_view text) { dos::ConsoleWrite(text); });
}
