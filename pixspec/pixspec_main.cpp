// pixspec: tests one GIF picture (see exit_code.h for the exit codes).
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "dosservices/console.h"
#include "dosservices/console_restore.h"
#include "dosservices/mapped_view.h"
#include "dosservices/program_help.h"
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

}  // namespace

int main(int argc, char** argv) {
  if (auto done = dos::AnswerHelpOrVersion(argc, argv, {"pixspec", kHelp, SIFT_SUITE_VERSION})) {
    return *done;
  }
  // A large picture is read mapped into memory: one cut short meanwhile ends the run as an
  // unexpected error does, so that the board keeps it from being posted.
  dos::EndProgramOnBusError("pixspec: the picture was cut short while it was read\r\n",
                            pixspec::ExitStatus(pixspec::ExitCode::kRunError));
  std::vector<std::string> arguments(argv + 1, argv + argc);
  pixspec::ExitCode exit_code = pixspec::ExitCode::kRunError;
  try {
    pixspec::ConsoleOutput out;
    exit_code = pixspec::RunTester(arguments, out);
  } catch (const std::exception& error) {
    // Nothing in a run throws on purpose; running out of memory is what remains.
    dos::LocalTerminalWrite(std::string("pixspec: ") + error.what() + "\r\n");
  }
  dos::RestoreConsole();
  return pixspec::ExitStatus(exit_code);
}
