// Date arithmetic on the Gregorian calendar. Day 0 is 1 January 1899; 1 January 1900 is day 365.
// Date texts are MM-DD-YY or MM-DD-YYYY; the third character is the separator.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dos {

struct CalendarDate {
  int month = 1;
  int day = 1;
  int year = 1899;
  bool operator==(const CalendarDate&) const = default;
};

// DateToDayNumber: the day number of a date; years below 100 are 1900 + year.
std::int32_t DateToDayNumber(int month, int day, int year);

// DATER2A: the calendar date of a day number.
CalendarDate DATER2A(std::int32_t day_number);

// IsValidDate: 0 when the date exists (years 1900-5000; 0-99 are 1900 + year), -1 otherwise.
int IsValidDate(int month, int day, int year);

// FormatDate: overwrites a text of at least 8 characters with MM?DD?YY or MM?DD?YYYY, where ?
// is the text's own third character; month 0 means today. Years below 80 are 2000 + year,
// 80-100 are 1900 + year. A shorter text is left alone.
void FormatDate(int month, int day, int year, std::string& text);

enum CalcDateStatus : int { kCalcDateDone = 0, kCalcDateInvalid = 2, kCalcDateBeforeEpoch = 3 };

// CALCDATE: adds (direction 0) or subtracts (direction non-zero) days; the result keeps the
// input's layout. On status 2 or 3 `result` is not touched.
int CALCDATE(std::string_view date_text, std::int32_t days, int direction, std::string& result);

}  // namespace dos
