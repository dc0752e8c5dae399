// The run's one line in the system log names the outcome of every branch, and its priority says
// how much it needs the sysop.
#include "sift/lifecycle/run_log.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sift/failure/reject_upload.h"
#include "sift/run/upload_run.h"

namespace {

using dos::LogPriority;
using sift::FailBranch;

// Each case starts from a run that passed, applies its setter, and checks the log line after the
// upload prefix and its priority.
TEST(RunLogTest, EveryOutcomeIsNamed) {
  struct Case {
    std::string label;
    std::function<void(sift::UploadRun&)> set;
    std::string line_end;  // after "upload C:\UP\FILE.ZIP: "
    LogPriority priority;
  };
  // The returned setter captures the branch by value, so it stays usable after refused has
  // returned.
  const auto refused = [](FailBranch branch) {
    return [branch](sift::UploadRun& run) { run.outcome.refusal = sift::RefusalName(branch); };
  };
  // Fills the end of the run the way an error report does; cases combine it with a refusal or a
  // hold to show how the report is appended.
  const auto reported = [](sift::UploadRun& run) {
    run.end.reported = true;
    run.end.error_number = 53;
    run.end.report_step = 410;
    run.end.step_description = "Reading PCBOARD.SYS";
  };
  const std::vector<Case> cases = {
      {"passed", [](sift::UploadRun&) {}, "passed", LogPriority::kInfo},
      {"unaccepted format", refused(FailBranch::kUnaccepted), "refused by an unaccepted format",
       LogPriority::kNotice},
      {"GIF", refused(FailBranch::kGif), "refused by the GIF test", LogPriority::kNotice},
      {"TD0", refused(FailBranch::kTd0), "refused by the TD0 test", LogPriority::kNotice},
      {"age", refused(FailBranch::kAge), "refused by the DATE checking test", LogPriority::kNotice},
      {"CRC", refused(FailBranch::kCrc), "refused by the CRC checking test", LogPriority::kNotice},
      {"embedded", refused(FailBranch::kEmbeddedCrc),
       "refused by the embedded archives' CRC checking test", LogPriority::kNotice},
      {"trashcan", refused(FailBranch::kTrashcan), "refused by the TRASHCAN test",
       LogPriority::kNotice},
      {"virus with its names",
       [&](sift::UploadRun& run) {
         // The refusal is set first; the virus names then follow "; virus " joined by ", ".
         refused(FailBranch::kVirus)(run);
         run.outcome.virus_names = {"Eicar-Test-Signature", "Other.Worm"};
       },
       "refused by the VIRUS test; virus Eicar-Test-Signature, Other.Worm", LogPriority::kNotice},
      {"duplicate with its match",
       [&](sift::UploadRun& run) {
         // The matching file follows the refusal after "; matches ".
         refused(FailBranch::kDuplicate)(run);
         run.outcome.duplicate_match = "C:\\FILES\\OLD.ZIP";
       },
       "refused by the duplicate check; matches C:\\FILES\\OLD.ZIP", LogPriority::kNotice},
      {"refused, then an error in the branch",
       [&](sift::UploadRun& run) {
         // A refusal followed by a report reads "then error ..." and raises the priority from
         // notice to error.
         refused(FailBranch::kCrc)(run);
         reported(run);
       },
       "refused by the CRC checking test; then error 53 at step 410 (Reading PCBOARD.SYS)",
       LogPriority::kError},
      {"held with a cause",
       [&](sift::UploadRun& run) {
         // A hold with a cause gives warning priority even though a report was also made, and the
         // cause comes before the error text.
         run.end.held = true;
         run.end.cause = "scanpath= C:\\BIN\\NOSCAN (/srv/BIN/NOSCAN): No such file or directory";
         reported(run);
       },
       "held for the SysOp: scanpath= C:\\BIN\\NOSCAN (/srv/BIN/NOSCAN): No such file or "
       "directory; error 53 at step 410 (Reading PCBOARD.SYS)",
       LogPriority::kWarning},
      {"an error before the upload was found", reported,
       "error 53 at step 410 (Reading PCBOARD.SYS)", LogPriority::kError},
      {"not received", [](sift::UploadRun& run) { run.end.early_end = "was not received"; },
       "was not received", LogPriority::kInfo},
      {"passed, duplicate check down",
       [](sift::UploadRun& run) { run.outcome.duplicate_check_problem = "dos-zdcs: no index"; },
       "passed; the duplicate check could not run: dos-zdcs: no index", LogPriority::kWarning},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The console sink discards output; only the log line and priority are checked.
    sift::UploadRun run([](std::string_view) {});
    run.upload.spec = "C:\\UP\\FILE.ZIP";
    c.set(run);
    EXPECT_EQ(sift::RunLogLine(run), "upload C:\\UP\\FILE.ZIP: " + c.line_end);
    EXPECT_EQ(sift::RunLogPriority(run), c.priority);
    // A refusal never reads as a pass.
    if (!run.outcome.refusal.empty()) {
      // This is checked for every refusing case, including those that also carry a report.
      EXPECT_EQ(sift::RunLogLine(run).find("passed"), std::string::npos);
    }
  }
}

}  // namespace
