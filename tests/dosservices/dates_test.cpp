/*
 * Tests the dos date routines: day numbers counted from 1 January 1899 as day 0, date validation,
 * writing a date into a text's own layout, and CALCDATE's moves by whole days. DATER2A inverts
 * DateToDayNumber, and a round trip over 1900 to 2100 ties the two together. FormatDate and
 * CALCDATE both work on date texts such as "xx-xx-xxxx", and FormatDate takes month 0 as today.
 */
#include <gtest/gtest.h>

#include "dosservices/clock.h"
#include "dosservices/dates.h"

namespace dos {
namespace {

TEST(DayNumbers, ConvertBothWays) {
  struct Case {
    int month, day, year;
    std::int32_t number;
  };
  // 1899 has 365 days, so 1 January 1900 is day 365; 1900 is no leap year, so 31 December 1900 is
  // 365 + 364 = 729.
  const Case cases[] = {
      {1, 1, 1899, 0},       {1, 1, 1900, 365},    {12, 31, 1900, 729},
      {3, 1, 2000, 36949},   {2, 29, 2000, 36948}, {12, 31, 1996, 35793},
      {12, 31, 1998, 36523}, {12, 31, 1899, 364},  {1, 1, 2000, 36889},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.month) + "-" + std::to_string(c.day) + "-" +
                 std::to_string(c.year));
    EXPECT_EQ(DateToDayNumber(c.month, c.day, c.year), c.number);
    EXPECT_EQ(DATER2A(c.number), (CalendarDate{c.month, c.day, c.year}));
  }
  // Year 0 counts as 1900, so this lands on day 365 like 1 January 1900.
  EXPECT_EQ(DateToDayNumber(1, 1, 0), 365);  // a two-digit year is 1900 + year
}

TEST(DayNumbers, RoundTripEveryDayFor1900To2100) {
  // Starts at day 365, the first day of 1900, and stops just before 1 January 2101.
  for (std::int32_t n = 365; n < DateToDayNumber(1, 1, 2101); ++n) {
    const CalendarDate d = DATER2A(n);
    ASSERT_EQ(DateToDayNumber(d.month, d.day, d.year), n) << n;
  }
}

TEST(ValidDates, RejectsDaysThatDoNotExist) {
  struct Case {
    int month, day, year, result;
  };
  // A real date gives 0 and anything else -1; 1899 and years after 5000 are rejected, 1900 has no
  // 29 February, and a two-digit 94 is accepted.
  const Case cases[] = {
      {2, 29, 1996, 0}, {2, 29, 1900, -1}, {4, 31, 1995, -1}, {13, 1, 1995, -1},
      {1, 1, 1899, -1}, {1, 32, 1995, -1}, {0, 1, 1995, -1},  {12, 31, 5000, 0},
      {1, 1, 5001, -1}, {2, 29, 2000, 0},  {6, 15, 94, 0},    {1, 0, 1995, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.month) + "-" + std::to_string(c.day) + "-" +
                 std::to_string(c.year));
    EXPECT_EQ(IsValidDate(c.month, c.day, c.year), c.result);
  }
}

TEST(FormatDateTest, WritesIntoTheTextsLayout) {
  struct Case {
    std::string text;
    int month, day, year;
    std::string expected;
  };
  // A two-digit field takes the last two digits of the year; a short year below 80 becomes 20xx
  // (79 gives 2079), 80 gives 1980 and 100 gives 2000; characters after the layout stay, and a
  // text too short for it is left as it is.
  const Case cases[] = {
      {"xx-xx-xxxx", 3, 5, 1994, "03-05-1994"}, {"xx-xx-xx", 3, 5, 1994, "03-05-94"},
      {"xx/xx/xxxx", 12, 31, 79, "12/31/2079"}, {"xx-xx-xxxx", 1, 2, 80, "01-02-1980"},
      {"xx-xx-xxxx", 1, 2, 100, "01-02-2000"},  {"xx-xx-xxxxZZ", 1, 2, 1999, "01-02-1999ZZ"},
      {"xx-xx-x", 1, 2, 1999, "xx-xx-x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    FormatDate(c.month, c.day, c.year, text);
    EXPECT_EQ(text, c.expected);
  }
}

TEST(FormatDateTest, MonthZeroMeansToday) {
  std::string text = "xx-xx-xxxx";
  const DateTime before = LocalNow();
  FormatDate(0, 0, 0, text);
  const DateTime after = LocalNow();
  std::string expected_before = text, expected_after = text;
  FormatDate(before.month, before.day, before.year, expected_before);
  FormatDate(after.month, after.day, after.year, expected_after);
  // The day may turn over between the two clock reads, so either day's text is accepted.
  EXPECT_TRUE(text == expected_before || text == expected_after) << text;
}

TEST(CalcDate, AddsAndSubtractsDays) {
  struct Case {
    std::string date;
    std::int32_t days;
    int direction;
    int status;
    std::string expected;
  };
  // Direction 1 goes back and 0 goes forward, and the input's separator is kept; going back 365
  // days from 1900 reaches day 0 exactly, 366 passes it, and a move too large to count is invalid.
  const Case cases[] = {
      {"03-01-1996", 1, 1, kCalcDateDone, "02-29-1996"},
      {"03-01-95", 1, 1, kCalcDateDone, "02-28-95"},
      {"01-01-1994", 30, 1, kCalcDateDone, "12-02-1993"},
      {"12-31-1999", 1, 0, kCalcDateDone, "01-01-2000"},
      {"02-28-1900", 1, 0, kCalcDateDone, "03-01-1900"},
      {"12-16-2026", 0, 1, kCalcDateDone, "12-16-2026"},
      {"01/01/2000", 366, 0, kCalcDateDone, "01/01/2001"},
      {"02-30-1996", 1, 1, kCalcDateInvalid, "untouched"},
      {"garbage", 1, 1, kCalcDateInvalid, "untouched"},
      {"", 1, 1, kCalcDateInvalid, "untouched"},
      {"01-01-1900", 366, 1, kCalcDateBeforeEpoch, "untouched"},
      {"01-01-1900", 365, 1, kCalcDateDone, "01-01-1899"},
      {"01-01-1900", 2147483647, 0, kCalcDateInvalid, "untouched"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date + " " + std::to_string(c.days));
    std::string result = "untouched";
    // On any status other than kCalcDateDone, result must keep its old text.
    EXPECT_EQ(CALCDATE(c.date, c.days, c.direction, result), c.status);
    EXPECT_EQ(result, c.expected);
  }
}

}  // namespace
}  // namespace dos
