/*
 * Checks that the newest member of the unpacked upload is recent enough. The cutoff is today minus
 * agedays=, the work directory is scanned for member dates and a count, and the stage fails when
 * the newest date sorts before the cutoff. Dates compare through DateKey so that MM-DD-YYYY texts
 * order by time. The dates and the count go into the outcome for later stages.
 */
#include "sift/stages/age_check.h"

#include "dosservices/clock.h"
#include "dosservices/dates.h"
#include "dosservices/find.h"
#include "sift/run/step_codes.h"
#include "sift/run/upload_run.h"
#include "sift/screen/status_frame.h"
#include "sift/text/date_time_text.h"

namespace sift {
namespace {

constexpr int kAnyFileMask = 14;
// Direction value passed to CALCDATE so the days are taken away from today.
constexpr int kSubtract = 1;
// The label starts at column 8 and "Check age against " is 18 characters, so 8 + 18 = 26 puts the
// cutoff inside the label's blank run.
constexpr int kCutoffColumn = 26;

}  // namespace

std::string DateKey(std::string_view date) {
  // For example, "03-07-1994" gives "19940307". A text shorter than 10 characters comes back
  // unchanged, so an empty date has the empty key, which sorts before every full key.
  if (date.size() < 10) return std::string(date);
  return std::string(date.substr(6, 4)) + std::string(date.substr(0, 2)) +
         std::string(date.substr(3, 2));
}

std::string AgeCutoff(std::string_view today, std::int32_t days) {
  std::string cutoff;
  dos::CALCDATE(today, days, kSubtract, cutoff);
  return cutoff;
}

MemberDates ReadMemberDates(std::string_view work_dir) {
  MemberDates dates;
  std::string newest_key;
  std::string oldest_key;
  dos::FindBuffer found;
  for (int error = dos::FindFirst(found, std::string(work_dir) + "\\*.*", kAnyFileMask); error == 0;
       error = dos::FindNext(found)) {
    ++dates.count;
    if (dos::FoundName(found) == "FILE_ID.DIZ") continue;
    const std::string date = dos::FoundDate(found);
    const std::string key = DateKey(date);
    // The first dated entry sets both newest and oldest, because both start empty.
    if (dates.newest.empty() || key > newest_key) {
      dates.newest = date;
      newest_key = key;
    }
    if (dates.oldest.empty() || key < oldest_key) {
      dates.oldest = date;
      oldest_key = key;
    }
  }
  if (dates.newest.empty()) dates.newest = dates.oldest;
  return dates;
}

bool TooOld(std::string_view newest, std::string_view cutoff) {
  // With an empty newest date and a non-empty cutoff, "" < "YYYYMMDD" holds, so the upload fails.
  return !cutoff.empty() && DateKey(newest) < DateKey(cutoff);
}

StageResult CheckAge(UploadRun& run) {
  run.step_code = step::kAgeCheck;
  CallerScreen& screen = run.screen;
  const Colours& colours = screen.colours();
  // Cleared first so the outcome never keeps dates from an earlier value while the scan has not
  // yet run.
  run.outcome.newest_date.clear();
  run.outcome.oldest_date.clear();
  screen.SendToCaller(
      FieldOutput(kAgeRow, kResultMarkerColumn, colours.red, std::string(1, kSmallSquare)));
  const std::string cutoff = AgeCutoff(DateText(dos::LocalNow()), run.config.agedays);
  screen.SendToCaller(
      FieldOutput(kAgeRow, kLabelColumn, colours.bright_white, "Check age against            :"));
  screen.SendToCaller(FieldOutput(kAgeRow, kCutoffColumn, colours.bright_blue, cutoff));
  screen.SendToCaller(FieldOutput(kAgeRow, kActivityMarkerColumn, colours.bright_green,
                                  std::string(1, kSmallSquare)));

  run.outcome.member_count = 0;
  screen.SaveScreen();
  const MemberDates dates = ReadMemberDates(run.places.work_dir);
  run.outcome.newest_date = dates.newest;
  run.outcome.oldest_date = dates.oldest;
  run.outcome.member_count = dates.count;
  screen.RestoreScreen();

  // A failure shows no pass text and leaves the rejection code for the caller to report.
  if (TooOld(dates.newest, cutoff)) {
    run.step_code = step::kAgeRejection;
    return StageResult::kFailed;
  }
  screen.ShowStagePass(kAgeRow, "Most recent file date: " + dates.newest);
  return StageResult::kPassed;
}

}  // namespace sift
