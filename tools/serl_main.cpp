// serl: runs one program and ends with that program's exit code.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tools/serl.h"

namespace {

constexpr std::string_view kHelp =
    "usage: serl PROGRAM [ARGUMENTS]\n"
    "       serl --help | --version\n"
    "\n"
    "Runs PROGRAM (a DOS path, mapped through DOSDRIVES; .EXE/.COM may be left off on the host)\n"
    "with the argument text, between the screen helper calls \"sfscr 4\" and \"sfscr\" (run when\n"
    "sfscr is on PATH), and ends with the program's exit code, or with the DOS error number\n"
    "(2 file not found, 3 path not found) when it cannot be started.\n";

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
    std::printf("serl %s\n", SIFT_SUITE_VERSION);
    return 0;
  }
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return tools::RunSerl(arguments);
}
