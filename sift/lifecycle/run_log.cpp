/*
 * Builds the run's one system-log line and its priority from the ended run's record, then sends
 * both under the ident "sift". RunLogLine takes the first matching case in a fixed order (held,
 * refused, reported error, early end, passed), and ErrorText and Evidence supply the details.
 * RunLogPriority checks in a different order, so a refused run that then met an error still leads
 * its line with the refusal but is logged at error priority.
 */
#include "sift/lifecycle/run_log.h"

#include <string>

#include "sift/run/step_codes.h"
#include "sift/run/upload_run.h"

namespace sift {

namespace {

constexpr std::string_view kIdent = "sift";

std::string ErrorText(const UploadRun& run) {
  const RunEnd& end = run.end;
  std::string text = "error " + std::to_string(end.error_number) + " at step " +
                     std::to_string(end.report_step) + " (" + end.step_description + ")";
  if (!run.report_detail.empty()) text += "; " + run.report_detail;
  // The missing key is named only when the report was made at the key-lookup step and a key was
  // stored, so a key left over from a completed configuration read never shows up under a later
  // step.
  if (end.report_step == step::kLookUpConfigKey && !run.config_key.empty())
    text += "; missing value for " + run.config_key;
  if (!end.file_problem.empty()) text += "; " + end.file_problem;
  if (!end.drive_note.empty()) text += "; " + end.drive_note;
  return text;
}

std::string Evidence(const TestOutcome& outcome) {
  std::string text;
  if (!outcome.virus_names.empty()) text += "; virus " + VirusNames(outcome.virus_names);
  if (!outcome.duplicate_match.empty()) text += "; matches " + outcome.duplicate_match;
  return text;
}

}  // namespace

std::string RunLogLine(const UploadRun& run) {
  std::string line = "upload " + (run.upload.spec.empty() ? "(none)" : run.upload.spec) + ": ";
  const RunEnd& end = run.end;
  if (end.held) {
    line += "held for the SysOp: ";
    if (!end.cause.empty()) line += end.cause;
    // The "; " separator goes in only when a cause precedes the error text, so a hold with no
    // cause reads "held for the SysOp: error ...".
    if (end.reported) line += (end.cause.empty() ? "" : "; ") + ErrorText(run);
  } else if (!run.outcome.refusal.empty()) {
    line += "refused by " + run.outcome.refusal + Evidence(run.outcome);
    if (end.reported) line += "; then " + ErrorText(run);
  } else if (end.reported) {
    line += ErrorText(run);
  } else if (!end.early_end.empty()) {
    line += end.early_end;
  } else {
    line += "passed";
    // The line still says "passed" here, but RunLogPriority raises it to warning whenever this
    // problem text is set.
    if (!run.outcome.duplicate_check_problem.empty()) {
      line += "; the duplicate check could not run: " + run.outcome.duplicate_check_problem;
    }
  }
  return line;
}

dos::LogPriority RunLogPriority(const UploadRun& run) {
  if (run.end.held) return dos::LogPriority::kWarning;
  if (run.end.reported) return dos::LogPriority::kError;
  if (!run.outcome.refusal.empty()) return dos::LogPriority::kNotice;
  // Reached only by a run that was neither held, reported nor refused, so this case is the
  // passed-with-problem line above.
  if (!run.outcome.duplicate_check_problem.empty()) return dos::LogPriority::kWarning;
  return dos::LogPriority::kInfo;
}

void LogRunEnd(const UploadRun& run) {
  dos::WriteSyslogLine(kIdent, RunLogPriority(run), RunLogLine(run));
}

}  // namespace sift
