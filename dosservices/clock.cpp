/*
 * Turns host times into local DOS-style dates through localtime_r; on failure the DateTime
 * default, 1980-01-01 00:00:00, is returned.
 */
#include "dosservices/clock.h"

#include <ctime>

namespace dos {

namespace {

DateTime FromTm(const std::tm& tm) {
  DateTime out;
  // tm counts years from 1900 and months from 0: tm_year 126 gives 2026 and tm_mon 2 gives month
  // 3.
  out.year = tm.tm_year + 1900;
  out.month = tm.tm_mon + 1;
  out.day = tm.tm_mday;
  out.hour = tm.tm_hour;
  out.minute = tm.tm_min;
  out.second = tm.tm_sec;
  return out;
}

}  // namespace

DateTime LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  if (localtime_r(&now, &tm) == nullptr) return DateTime{};
  return FromTm(tm);
}

DateTime LocalFileStamp(std::int64_t unix_seconds) {
  std::time_t when = static_cast<std::time_t>(unix_seconds);
  std::tm tm{};
  if (localtime_r(&when, &tm) == nullptr) return DateTime{};
  DateTime out = FromTm(tm);
  // A DOS date word cannot hold a year before 1980.
  if (out.year < 1980) return DateTime{};
  return out;
}

}  // namespace dos
