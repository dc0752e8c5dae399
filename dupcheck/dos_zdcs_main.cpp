// dos-zdcs: the board's duplicate checker (see command_line.h and upload_check.h).
#include <string>
#include <string_view>
#include <vector>

#include "dosservices/program_help.h"
#include "dupcheck/command_line.h"

namespace {

constexpr std::string_view kHelp =
    "usage: dos-zdcs PATH [UPLOAD]\n"
    "       dos-zdcs --index DIR... | --forget PATH... | --stats\n"
    "       dos-zdcs --help | --version\n"
    "\n"
    "The board's duplicate checker: PATH is checked against the content index and, with\n"
    "UPLOAD, added to it when it is no duplicate. --index adds the files of directories,\n"
    "--forget drops entries, --stats shows the index. The index is an SQLite file, or a\n"
    "PostgreSQL database when SIFT_DUPINDEX is a postgresql:// URI.\n"
    "See docs/duplicate-checker.md.\n";

}  // namespace

int main(int argc, char** argv) {
  if (auto done = dos::AnswerHelpOrVersion(argc, argv, {"dos-zdcs", kHelp, SIFT_SUITE_VERSION})) {
    return *done;
  }
  return dupcheck::RunCommandLine(std::vector<std::string>(argv + 1, argv + argc));
}
