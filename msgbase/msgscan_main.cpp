// msgscan: lists and checks a message base (see msgbase/msgscan.h), or makes an empty one
// (msgbase/create_base.h).
#include <string>
#include <string_view>
#include <vector>

#include "dosservices/console.h"
#include "dosservices/doserror.h"
#include "dosservices/program_help.h"
#include "dosservices/strlib.h"
#include "msgbase/create_base.h"
#include "msgbase/message_index.h"
#include "msgbase/msgscan.h"

namespace {

constexpr std::string_view kHelp =
    "usage: msgscan [/L] base\n"
    "       msgscan --create base\n"
    "       msgscan --help | --version\n"
    "\n"
    "Checks a PCBoard message base against its index (base.NDX) and prints one line per\n"
    "problem, among them every reason why sift would not post into the base and what an\n"
    "interrupted posting left; /L lists every message first. Nothing is written, and a FIFO or\n"
    "device in the place of the base or index is refused without being opened.\n"
    "Exit code 0 clean, 1 problems found (an index that is a FIFO or device among them),\n"
    "2 bad command line or the base cannot be opened (a FIFO or device among them).\n"
    "--create makes an empty base and its index; an existing file is never overwritten. Exit\n"
    "code 0 made, 2 not made.\n";

int CreateEmptyBase(const std::string& base_path) {
  const msgbase::CreateResult made = msgbase::CreateBase(base_path);
  if (made.ok()) {
    dos::ConsoleWrite(base_path + ": created, empty, with its index " +
                      msgbase::IndexPath(base_path) + "\n");
    return 0;
  }
  if (made.dos_error == dos::kFileExists) {
    dos::ConsoleWrite("msgscan: " + made.failed_path + " already exists; nothing written\n");
  } else {
    dos::ConsoleWrite("msgscan: cannot create " + made.failed_path + " (DOS error " +
                      std::to_string(made.dos_error) + "); nothing written\n");
  }
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (auto done = dos::AnswerHelpOrVersion(argc, argv, {"msgscan", kHelp, SIFT_SUITE_VERSION})) {
    return *done;
  }
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && dos::EqualsIgnoringCase(args[0], "--create")) {
    return CreateEmptyBase(args[1]);
  }
  return msgbase::RunMsgscan(args, [](std::string_view text) { dos::ConsoleWrite(text); });
}
