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
    "sfscr is on PATH), and ends with the program's exit code (255 when a signal killed it),\n"
    "or with 220 + the DOS error number (222 file not found, 223 path not found, 225 access\n"
    "denied) when it cannot be started.\n";

}  // namespace

int main(int argc, char** argv) {
  // A help or version request ends the run with the code it gives back, and no program is started
  // then.
  if (auto done = dos::AnswerHelpOrVersion(argc, argv, {"serl", kHelp, SIFT_SUITE_VERSION})) {
    return *done;
  }
  // The arguments after the program name, each kept whole: RunSerl joins them with single blanks
  // itself, where scrc and svalid take a ready command tail.
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return tools::RunSerl(arguments);
}
