// upmacro: converts a message template to the current macro codes.
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "tools/upmacro.h"

namespace {

constexpr std::string_view kHelp =
    "usage: upmacro [d:\\path\\]template\n"
    "       upmacro --help | --version\n"
    "\n"
    "Converts a message template from the older short macro codes (@F_N@ ...) to the current\n"
    "ones (@SFILENAME@ ...), in place (DOS paths, mapped through DOSDRIVES).\n";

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
    std::printf("upmacro %s\n", SIFT_SUITE_VERSION);
    return 0;
  }
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  const tools::UpmacroOutcome outcome = tools::RunUpmacro(tail);
  if (!outcome.message.empty()) std::cerr << outcome.message << '\n';
  return outcome.exit_code;
}
