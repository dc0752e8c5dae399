// dos-zdcs: the board's duplicate checker (see command_line.h and upload_check.h).
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "dupcheck/command_line.h"

namespace {

constexpr std::string_view kHelp =
    "usage: dos-zdcs PATH [UPLOAD]\n"
    "       dos-zdcs --index DIR... | --forget PATH... | --stats\n"
    "       dos-zdcs --help | --version\n"
    "\n"
    "The board's duplicate checker: PATH is checked against the content index (SQLite) and,\n"
    "with UPLOAD, added to it when it is no duplicate. --index adds the files of directories,\n"
    "--forget drops entries, --stats shows the index. See docs/duplicate-checker.md.\n";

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
    std::printf("dos-zdcs %s\n", SIFT_SUITE_VERSION);
    return 0;
  }
  return dupcheck::RunCommandLine(std::vector<std::string>(argv + 1, argv + argc));
}
