// msgscan: lists and checks a message base; see msgbase/msgscan.h.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "dosservices/console.h"
#include "msgbase/msgscan.h"

namespace {

constexpr std::string_view kHelp =
    "usage: msgscan [/L] base\n"
    "       msgscan --help | --version\n"
    "\n"
    "Checks a PCBoard message base against its index (base.NDX) and prints one line per\n"
    "problem; /L lists every message first. Nothing is written. Exit code 0 clean, 1 problems\n"
    "found, 2 bad command line or the base cannot be opened.\n";

// SoleArgument: whether the command line is exactly this one word (any letter case). DOS
// programs took their arguments literally, so "--help" among other arguments stays a name.
bool SoleArgument(int argc, char** argv, std::string_view word) {
  if (argc != 2 || std::string_view(argv[1]).size() != word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = argv[1][i];
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != word[i]) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (SoleArgument(argc, argv, "--help")) {
    std::fputs(kHelp.data(), stdout);
    return 0;
  }
  if (SoleArgument(argc, argv, "--version")) {
    std::printf("msgscan %s\n", SIFT_SUITE_VERSION);
    return 0;
  }
  const std::vector<std::string> args(argv + 1, argv + argc);
  return msgbase::RunMsgscan(args, [](std::string_view text) { dos::ConsoleWrite(text); });
}
