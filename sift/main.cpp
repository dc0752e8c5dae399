// sift UPLOAD BBSDIR HOMEDIR [LOCAL|TEST]: tests one upload as a door of the BBS. The outcome
// reaches the BBS through files and the system log; the exit code is 0 on every path.
#include <cstdio>
#include <string>
#include <string_view>

#include "sift/run/end_run.h"
#include "sift/run/error_trap.h"
#include "sift/run/run_log.h"
#include "sift/run/startup.h"
#include "sift/run/step_codes.h"
#include "sift/run/upload_run.h"
#include "sift/stages/sequence.h"

namespace {

constexpr std::string_view kUsage =
    "usage: sift UPLOAD BBSDIR HOMEDIR [LOCAL|TEST]\n"
    "       sift --help | --version\n"
    "\n"
    "Tests one upload as a door of the BBS. UPLOAD is the uploaded file, BBSDIR the directory\n"
    "with PCBOARD.SYS and PCBOARD.DAT, HOMEDIR the directory with SIFTnnn.CFG and SERROR.DAT\n"
    "(DOS paths, mapped to the host through DOSDRIVES). LOCAL: the sysop tests at the console;\n"
    "TEST: a reduced run. Errors are appended to SIFT.ERR in the current directory, and every\n"
    "run leaves one line in the system log (journalctl -t sift).\n";

bool IsOption(std::string_view arg, std::string_view option) {
  if (arg.size() != option.size()) return false;
  for (std::size_t i = 0; i < arg.size(); ++i) {
    const char c = arg[i] >= 'A' && arg[i] <= 'Z' ? static_cast<char>(arg[i] - 'A' + 'a') : arg[i];
    if (c != option[i]) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  sift::UploadRun run;
  if (argc == 2 && IsOption(argv[1], "--version")) {
    std::printf("sift %s\n", run.version.c_str());
    return 0;
  }
  if (argc == 1 || (argc == 2 && IsOption(argv[1], "--help"))) {
    std::fputs(kUsage.data(), stdout);
    return 0;
  }

  // The command tail as DOS hands it over: the arguments joined by single blanks.
  std::string command_tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) command_tail += ' ';
    command_tail += argv[i];
  }

  run.step_code = sift::step::kInstallErrorTrap;
  sift::RunWithErrorTrap(run, [&] {
    if (sift::Startup(run, command_tail) == sift::StartupOutcome::kTestUpload) {
      sift::RunTestSequence(run);
    }
    sift::EndRun(run);
  });
  sift::LogRunEnd(run);
  // The error report went to SIFT.ERR; someone at a prompt also learns what was missing.
  if (argc < 4) std::fputs(kUsage.data(), stderr);
  return 0;
}
