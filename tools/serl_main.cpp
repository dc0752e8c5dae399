// serl: runs one program and ends with that program's exit code.
#include <string>
#include <string_view>
#include <vector>

#include "dosservices/program_help.h"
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

}  // namespace

int main(int argc, char** argv) {
  if (auto done = dos::AnswerHelpOrVersion(argc, argv, {"serl", kHelp, SIFT_SUITE_VERSION})) {
    return *done;
  }
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return tools::RunSerl(arguments);
}
