// sift UPLOAD BBSDIR HOMEDIR [LOCAL|TEST]: tests one upload as a door of the BBS. The outcome
// reaches the BBS through files; the exit code is 0 on every path.
#include <string>

#include "sift/run/end_run.h"
#include "sift/run/error_trap.h"
#include "sift/run/startup.h"
#include "sift/run/step_codes.h"
#include "sift/run/upload_run.h"
#include "sift/stages/sequence.h"

int main(int argc, char** argv) {
  // The command tail as DOS hands it over: the arguments joined by single blanks.
  std::string command_tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) command_tail += ' ';
    command_tail += argv[i];
  }

  sift::UploadRun run;
  run.step_code = sift::step::kInstallErrorTrap;
  sift::RunWithErrorTrap(run, [&] {
    if (sift::Startup(run, command_tail) == sift::StartupOutcome::kTestUpload) {
      sift::RunTestSequence(run);
    }
    sift::EndRun(run);
  });
  return 0;
}
