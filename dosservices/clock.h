// Local date and time of the host, in the shape DOS hands them out.
#pragma once

#include <cstdint>

namespace dos {

struct DateTime {
  int year = 1980;  // four digits
  int month = 1;    // 1-12
  int day = 1;      // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;
  bool operator==(const DateTime&) const = default;
};

// LocalNow: the host's local date and time.
DateTime LocalNow();

// LocalFileStamp: a host file time (seconds since 1970, UTC) as local time, as DOS shows a file
// date: anything before 1980-01-01 00:00:00 reads as that moment.
DateTime LocalFileStamp(std::int64_t unix_seconds);

}  // namespace dos
