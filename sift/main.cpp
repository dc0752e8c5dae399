// sift UPLOAD BBSDIR HOMEDIR [LOCAL|TEST]: tests one upload as a door of the BBS. The outcome
// (passed, refused, or held for the sysop) reaches the BBS through files and the system log;
// the exit code is 0 on every path, unless SIFT_EXIT_STATUS=yes asks for the outcome as the exit
// status (0 passed, 1 refused, 2 held or no test made), for boards that judge an upload by it.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "dosservices/command_tail.h"
#include "dosservices/process.h"
#include "dosservices/program_help.h"
#include "dosservices/strlib.h"
#include "sift/failure/hold_upload.h"
#include "sift/lifecycle/end_run.h"
#include "sift/lifecycle/error_trap.h"
#include "sift/lifecycle/run_log.h"
#include "sift/lifecycle/startup.h"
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
    "run leaves one line in the system log (journalctl -t sift). With SIFT_EXIT_STATUS=yes the\n"
    "exit status is the outcome: 0 passed, 1 refused, 2 held for the SysOp or not tested.\n";

// ExitStatus: the outcome as an exit status, when the environment asks for it; else 0.
int ExitStatus(const sift::UploadRun& run) {
  const std::optional<std::string> wanted = dos::GetEnv("SIFT_EXIT_STATUS");
  if (!wanted || dos::UpperCase(*wanted) != "YES") return 0;
  if (run.end.held) return 2;
  if (!run.outcome.refusal.empty()) return 1;
  if (run.end.passed && !run.end.reported) return 0;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  sift::UploadRun run;
  if (auto done = dos::AnswerHelpOrVersion(argc, argv, {"sift", kUsage, run.version})) {
    return *done;
  }
  // Without arguments there is no upload to test: the usage is all a sysop wants to see.
  if (argc == 1) {
    std::fputs(kUsage.data(), stdout);
    return 0;
  }
  const std::string command_tail = dos::CommandTail(argc, argv);

  run.step_code = sift::step::kInstallErrorTrap;
  sift::RunWithErrorTrap(
      run,
      [&] {
        if (sift::Startup(run, command_tail) == sift::StartupOutcome::kTestUpload) {
          sift::RunTestSequence(run);
        }
        sift::EndRun(run);
      },
      [&] { sift::HoldUpload(run); });
  sift::LogRunEnd(run);
  // The error report went to SIFT.ERR; someone at a prompt also learns what was missing.
  if (argc < 4) std::fputs(kUsage.data(), stderr);
  return ExitStatus(run);
}
