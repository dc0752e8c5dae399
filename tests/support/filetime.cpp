/*
 * Converts between a file's modification time and a broken-down local date and time, through
 * mktime and localtime_r, so both directions follow the process's time zone.
 */
#include "support/filetime.h"

#include <chrono>
#include <ctime>
#include <stdexcept>

namespace testing_support {

namespace fs = std::filesystem;

void SetLocalMtime(const fs::path& path, const LocalStamp& stamp) {
  std::tm tm{};
  tm.tm_year = stamp.year - 1900;
  tm.tm_mon = stamp.month - 1;
  tm.tm_mday = stamp.day;
  tm.tm_hour = stamp.hour;
  tm.tm_min = stamp.minute;
  tm.tm_sec = stamp.second;
  // -1 lets mktime decide whether daylight saving applies on that date, so the stamp is taken as
  // wall-clock time.
  tm.tm_isdst = -1;
  std::time_t when = std::mktime(&tm);
  auto sys = std::chrono::system_clock::from_time_t(when);
  fs::last_write_time(path, std::chrono::file_clock::from_sys(sys));
}

LocalStamp LocalMtime(const fs::path& path) {
  auto sys = std::chrono::file_clock::to_sys(fs::last_write_time(path));
  std::time_t when = std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(sys));
  std::tm tm{};
  if (localtime_r(&when, &tm) == nullptr) throw std::runtime_error("localtime");
  return LocalStamp{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

}  // namespace testing_support
