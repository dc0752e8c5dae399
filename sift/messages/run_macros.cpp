#include "sift/messages/run_macros.h"

#include <string>
#include <string_view>

#include "dosservices/clock.h"
#include "dosservices/dates.h"
#include "dosservices/files.h"
#include "sift/boardfiles/pcboard_sys.h"
#include "sift/run/upload_run.h"
#include "sift/text/date_time_text.h"

namespace sift {

namespace {

constexpr std::string_view kHeldWithoutCause = "the run ended in an error (see SIFT.ERR)";

// The age check's date limit: today minus agedays=, once the check has counted the members;
// empty before it ran or when the date cannot be computed.
std::string DateLimit(const UploadRun& run, const std::string& today) {
  const TestOutcome& outcome = run.outcome;
  if (outcome.newest_date.empty() && outcome.oldest_date.empty() && outcome.member_count == 0) {
    return {};
  }
  std::string limit;
  constexpr int kSubtract = 1;
  dos::CALCDATE(today, run.config.agedays, kSubtract, limit);
  return limit;
}

// Why the upload is held, as the log names it: the cause, else the file problem of the error that
// ended the run, with what DOSDRIVES did to the path; empty unless held.
std::string HeldCause(const RunEnd& end) {
  if (!end.held) return {};
  std::string cause = !end.cause.empty()          ? end.cause
                      : !end.file_problem.empty() ? end.file_problem
                                                  : std::string(kHeldWithoutCause);
  if (!end.drive_note.empty()) cause += "; " + end.drive_note;
  return cause;
}

}  // namespace

MacroValues RunMacroValues(const UploadRun& run) {
  const dos::DateTime now = dos::LocalNow();
  const TestOutcome& outcome = run.outcome;
  MacroValues values;
  values.file_name = run.upload.name;
  values.type = MacroType(outcome.archive, run.upload.extension);
  values.date = DateText(now);
  values.time = TimeText(now);
  values.bbs_name = run.config.bbsname;
  values.user_name = run.caller.user_name;
  const bool counted =
      outcome.member_count != 0 || !outcome.newest_date.empty() || !outcome.oldest_date.empty();
  if (counted) values.member_count = std::to_string(outcome.member_count);
  values.newest_date = outcome.newest_date;
  values.trashcan_entry = outcome.trashcan_entry;
  values.oldest_date = outcome.oldest_date;
  values.pass_fail = outcome.pass_fail;
  values.failed_test = outcome.failed_test;
  values.version = run.version;
  values.date_limit = DateLimit(run, values.date);
  values.found_diz =
      !run.places.work_dir.empty() && dos::FileExists(run.places.work_dir + "\\FILE_ID.DIZ");
  values.node = std::to_string(boardfiles::NodeNumber(run.caller.pcboard_sys));
  values.conference = std::to_string(run.caller.conference);
  values.virus_names = VirusNames(outcome.virus_names);
  values.duplicate_file = outcome.duplicate_match;
  values.held_cause = HeldCause(run.end);
  return values;
}

std::string ExpandRunMacros(const UploadRun& run, std::string_view line) {
  return ExpandMacros(std::string(line), RunMacroValues(run));
}

}  // namespace sift
