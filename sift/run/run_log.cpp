/*
 * Builds one line for each ended run and sends it to the system log. The priority comes from the
 * same cases as the text: error for a reported error, notice for a failed test, info otherwise.
 */
#include "sift/run/run_log.h"

#include <string>

#include "dosservices/syslog.h"
#include "sift/run/step_codes.h"
#include "sift/run/upload_run.h"

namespace sift {

namespace {

constexpr std::string_view kIdent = "sift";

// A run counts as failed when either pass_fail or failed_test has text.
bool Failed(const UploadRun& run) {
  return !run.outcome.pass_fail.empty() || !run.outcome.failed_test.empty();
}

}  // namespace

std::string RunLogLine(const UploadRun& run) {
  std::string line = "upload " + (run.upload.spec.empty() ? "(none)" : run.upload.spec) + ": ";
  const RunEnd& end = run.end;
  // A reported error takes precedence, so a run that failed a test and then hit an error logs only
  // the error.
  if (end.reported) {
    line += "error " + std::to_string(end.error_number) + " at step " +
            std::to_string(end.report_step) + " (" + end.step_description + ")";
    if (!run.report_detail.empty()) line += "; " + run.report_detail;
    // The missing key is added only at the lookup step, and only when the run recorded a key.
    if (end.report_step == step::kLookUpConfigKey && !run.config_key.empty())
      line += "; missing value for " + run.config_key;
    if (!end.file_problem.empty()) line += "; " + end.file_problem;
  } else if (Failed(run)) {
    line += "failed";
    if (!run.outcome.failed_test.empty()) line += " the " + run.outcome.failed_test + " test";
  } else if (!end.early_end.empty()) {
    line += end.early_end;
  } else {
    line += "passed";
  }
  return line;
}

void LogRunEnd(const UploadRun& run) {
  const dos::LogPriority priority = run.end.reported ? dos::LogPriority::kError
                                    : Failed(run)    ? dos::LogPriority::kNotice
                                                     : dos::LogPriority::kInfo;
  dos::WriteSyslogLine(kIdent, priority, RunLogLine(run));
}

}  // namespace sift
