// pixspec: tests one GIF picture (see tester_run.h for the exit codes).
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "dosservices/console.h"
#include "dosservices/console_restore.h"
#include "pixspec/console_output.h"
#include "pixspec/tester_run.h"

namespace {

constexpr std::string_view kHelp =
    "usage: pixspec filename.gif [/A] [/B:n] [/C:[file]] [/D] [/E] [/F:file] [/L:[file]]\n"
    "               [/M:nnXnnXnn] [/N:n] [/P:n] [/R:n] [/S] [/T:n] [/U] [/X:file]\n"
    "       pixspec --help | --version\n"
    "\n"
    "Tests one GIF picture and adds its resolution to the upload's description. Run with no\n"
    "arguments for the option list.\n";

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
    std::printf("pixspec %s\n", SIFT_SUITE_VERSION);
    return 0;
  }
  std::vector<std::string> arguments(argv + 1, argv + argc);
  int exit_code = 1;
  try {
    pixspec::ConsoleOutput out;
    exit_code = pixspec::RunTester(arguments, out);
  } catch (const std::exception& error) {
    // Nothing in a run throws on purpose; running out of memory is what remains.
    dos::LocalTerminalWrite(std::string("pixspec: ") + error.what() + "\r\n");
  }
  dos::RestoreConsole();
  return exit_code;
}
