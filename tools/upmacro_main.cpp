// upmacro: converts a message template to the current macro codes.
#include <iostream>
#include <string>
#include <string_view>

#include "dosservices/command_tail.h"
#include "dosservices/program_help.h"
#include "tools/upmacro.h"

namespace {

constexpr std::string_view kHelp =
    "usage: upmacro [d:\\path\\]template\n"
    "       upmacro --help | --version\n"
    "\n"
    "Converts a message template from the older short macro codes (@F_N@ ...) to the current\n"
    "ones (@SFILENAME@ ...), in place (DOS paths, mapped through DOSDRIVES).\n";

}  // namespace

int main(int argc, char** argv) {
  // When this returns a value, that value is the exit code and no template is touched.
  if (auto done = dos::AnswerHelpOrVersion(argc, argv, {"upmacro", kHelp, SIFT_SUITE_VERSION})) {
    return *done;
  }
  // The command tail is taken whole as the template name; RunUpmacro writes no output, it only
  // returns its message.
  const tools::UpmacroOutcome outcome = tools::RunUpmacro(dos::CommandTail(argc, argv));
  if (!outcome.message.empty()) std::cerr << outcome.message << '\n';
  // Missing or unreadable templates still exit 0; templates left unchanged exit 1.
  return outcome.exit_code;
}
