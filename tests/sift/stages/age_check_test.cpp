// The age check: cutoff, member dates and count, FILE_ID.DIZ without a date.
#include "sift/stages/age_check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sift/run/step_codes.h"
#include "sift/screen/status_frame.h"
#include "stage_fixture.h"
#include "support/filetime.h"

namespace {

using sift::StageResult;
using testing_support::LocalStamp;

// AgeCutoff counts whole days back from an MM-DD-YYYY date, so 365 days before 06-15-1996 crosses
// 29 February 1996 and lands on 06-16-1995, not 06-15-1995. A count of 0 gives the date itself,
// and a bad date or one whose cutoff would fall before the first day gives an empty cutoff.
TEST(AgeCutoffTest, TodayMinusDays) {
  struct Case {
    std::string today;
    int days;
    std::string cutoff;
  };
  const std::vector<Case> cases = {
      {"06-15-1995", 365, "06-15-1994"},
      {"06-15-1996", 365, "06-16-1995"},  // 1996 has 29 February
      {"03-01-1996", 1, "02-29-1996"},
      {"06-15-1995", 0, "06-15-1995"},
      {"01-01-1900", 400, ""},  // before the first day: no cutoff
      {"13-01-1995", 1, ""},    // not a date
  };
  // The trace names the date and day count of a failing case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.today + " - " + std::to_string(c.days));
    EXPECT_EQ(sift::AgeCutoff(c.today, c.days), c.cutoff);
  }
}

// DateKey turns MM-DD-YYYY into YYYYMMDD so that keys order by date as text: 19931231 sorts before
// 19940101, though "12-31" sorts after "01-01". TooOld is strict, so a newest date equal to the
// cutoff passes. An empty date counts as too old against a real cutoff, but not when the cutoff is
// empty too.
TEST(AgeCutoffTest, NewestAgainstCutoffByKey) {
  EXPECT_EQ(sift::DateKey("06-14-1994"), "19940614");
  EXPECT_FALSE(sift::TooOld("06-15-1994", "06-15-1994"));
  EXPECT_TRUE(sift::TooOld("06-14-1994", "06-15-1994"));
  EXPECT_TRUE(sift::TooOld("12-31-1993", "01-01-1994"));  // a text compare would say no
  EXPECT_TRUE(sift::TooOld("", "01-01-1994"));
  EXPECT_FALSE(sift::TooOld("", ""));
}

class AgeCheckTest : public stage_test::StageFixture {
 protected:
  // The member gets one byte of data and a local modification time, so that the stage reads the
  // date the test names.
  void Member(const std::string& name, LocalStamp stamp) {
    Write("NODE/SIFT.DIR/" + name, "x");
    testing_support::SetLocalMtime(Host("NODE/SIFT.DIR/" + name), stamp);
  }
};

// FILE_ID.DIZ is counted but its 2020 date is left out of newest and oldest, and the subdirectory
// is not counted, so four files give a count of 4.
TEST_F(AgeCheckTest, NewestOldestAndCountFileIdDizWithoutDate) {
  Member("B.TXT", {1994, 1, 2, 12, 0, 0});
  Member("C.TXT", {1995, 5, 6, 12, 0, 0});
  Member("A.TXT", {1993, 3, 4, 12, 0, 0});
  Member("FILE_ID.DIZ", {2020, 1, 1, 12, 0, 0});
  std::filesystem::create_directory(Host("NODE/SIFT.DIR/SUBDIR"));
  const sift::MemberDates dates = sift::ReadMemberDates("C:\\NODE\\SIFT.DIR");
  EXPECT_EQ(dates.newest, "05-06-1995");
  EXPECT_EQ(dates.oldest, "03-04-1993");
  EXPECT_EQ(dates.count, 4);
}

TEST_F(AgeCheckTest, PassAndFailOnTheRow) {
  struct Case {
    std::string name;
    int days_old;  // of the one member; -1: only FILE_ID.DIZ
    int agedays;
    StageResult result;
  };
  const std::vector<Case> cases = {
      {"fresh", 0, 0, StageResult::kPassed},
      {"old", 400, 365, StageResult::kFailed},
      {"only FILE_ID.DIZ", -1, 365, StageResult::kFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty work folder, so that no earlier member is counted or dated.
    std::filesystem::remove_all(Host("NODE/SIFT.DIR"));
    std::filesystem::create_directory(Host("NODE/SIFT.DIR"));
    if (c.days_old >= 0) {
      Write("NODE/SIFT.DIR/M.TXT", "x");
      // The one member is dated days_old × 24 hours before now: 400 days old against agedays 365
      // falls before the cutoff and fails, while 0 days against 0 equals the cutoff and passes.
      std::filesystem::last_write_time(
          Host("NODE/SIFT.DIR/M.TXT"),
          std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * c.days_old));
    } else {
      Write("NODE/SIFT.DIR/FILE_ID.DIZ", "x");
    }
    run_.config.agedays = c.agedays;
    EXPECT_EQ(sift::CheckAge(run_), c.result);
    if (c.result == StageResult::kFailed) {
      EXPECT_EQ(run_.step_code, sift::step::kAgeRejection);
    } else {
      EXPECT_EQ(ShadowText(sift::kAgeRow, 39, 23), "Most recent file date: ");
      EXPECT_EQ(ShadowText(sift::kAgeRow, 62, 10), run_.outcome.newest_date);
    }
    // The lone FILE_ID.DIZ still counts as a member but leaves the newest date empty, which TooOld
    // treats as too old, so that case fails.
    EXPECT_EQ(run_.outcome.member_count, 1);
    if (c.days_old < 0) {
      EXPECT_EQ(run_.outcome.newest_date, "");
    }
  }
  // The label with the cutoff written into its blanks.
  EXPECT_EQ(ShadowText(sift::kAgeRow, 8, 17), "Check age against");
  // This is checked after the loop, so the row holds what the last case wrote.
  EXPECT_EQ(ShadowText(sift::kAgeRow, 37, 1), ":");
}

}  // namespace
