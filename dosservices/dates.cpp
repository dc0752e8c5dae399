#include "dosservices/dates.h"

#include <array>
#include <cstdint>

#include "dosservices/clock.h"

namespace dos {

namespace {
constexpr std::array<int, 12> kDaysBeforeMonth = {0,   31,  59,  90,  120, 151,
                                                  181, 212, 243, 273, 304, 334};
// Month lengths as digits: the digit's character code minus 20 is the length ("0" is 28).
constexpr std::string_view kLeapMonths = "313232332323";
constexpr std::string_view kCommonMonths = "303232332323";

bool IsLeapYear(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int MonthLength(int month, bool leap) {
  const std::string_view lengths = leap ? kLeapMonths : kCommonMonths;
  return lengths[static_cast<std::size_t>(month - 1)] - 20;
}

// The number at a 1-based position, up to the first character that is not a digit.
int LeadingNumber(std::string_view text, std::size_t position) {
  int value = 0;
  for (std::size_t i = position - 1; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value > 100000) break;  // far past any year; stop before overflow
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

void PutTwoDigits(std::string& text, std::size_t at, int value) {
  text[at] = static_cast<char>('0' + (value / 10) % 10);
  text[at + 1] = static_cast<char>('0' + value % 10);
}
}  // namespace

std::int32_t DateToDayNumber(int month, int day, int year) {
  if (year < 100) year += 1900;
  if (month < 1 || month > 12) return -1;  // no such month; callers validate first
  std::int32_t days = kDaysBeforeMonth[static_cast<std::size_t>(month - 1)] + (day - 1);
  if (IsLeapYear(year) && month > 2) days += 1;
  for (int y = 1899; y < year; ++y) days += IsLeapYear(y) ? 366 : 365;
  return days;
}

CalendarDate DATER2A(std::int32_t day_number) {
  int year = 1899;
  // The threshold is 365 for every year, so the last day of a leap year overshoots by one and
  // is caught just below.
  while (day_number >= 365) {
    day_number -= IsLeapYear(year) ? 366 : 365;
    ++year;
  }
  if (day_number < 0) return {12, 31, year - 1};
  std::int32_t remaining = day_number + 1;
  const bool leap = IsLeapYear(year);
  int month = 1;
  while (month < 12 && MonthLength(month, leap) < remaining) {
    remaining -= MonthLength(month, leap);
    ++month;
  }
  return {month, static_cast<int>(remaining), year};
}

int IsValidDate(int month, int day, int year) {
  if (year <= 99) year += 1900;
  if (month < 1 || month > 12 || day < 1 || day > 32 || year < 1900 || year > 5000) return -1;
  const CalendarDate back = DATER2A(DateToDayNumber(month, day, year));
  return (back == CalendarDate{month, day, year}) ? 0 : -1;
}

void FormatDate(int month, int day, int year, std::string& text) {
  if (text.size() < 8) return;
  const char separator = text[2];
  if (month == 0) {
    const DateTime now = LocalNow();
    month = now.month;
    day = now.day;
    year = now.year;
  }
  PutTwoDigits(text, 0, month);
  text[2] = separator;
  PutTwoDigits(text, 3, day);
  text[5] = separator;
  if (year < 80) {
    year += 2000;
  } else if (year <= 100) {
    year += 1900;
  }
  if (text.size() - 6 < 4) {
    PutTwoDigits(text, 6, year % 100);
  } else {
    PutTwoDigits(text, 6, (year / 100) % 100);
    PutTwoDigits(text, 8, year % 100);
  }
}

int CALCDATE(std::string_view date_text, std::int32_t days, int direction, std::string& result) {
  const int month = LeadingNumber(date_text, 1);
  const int day = date_text.size() >= 4 ? LeadingNumber(date_text, 4) : 0;
  int year = date_text.size() >= 7 ? LeadingNumber(date_text, 7) : 0;
  if (year < 100) year += 1900;
  if (IsValidDate(month, day, year) != 0) return kCalcDateInvalid;
  std::int64_t number = DateToDayNumber(month, day, year);
  number += direction == 0 ? days : -static_cast<std::int64_t>(days);
  if (number < 0) return kCalcDateBeforeEpoch;
  if (number > INT32_MAX) return kCalcDateInvalid;  // beyond any calendar the day number holds
  const CalendarDate date = DATER2A(static_cast<std::int32_t>(number));
  result = std::string(date_text);
  FormatDate(date.month, date.day, date.year, result);
  return kCalcDateDone;
}

}  // namespace dos
