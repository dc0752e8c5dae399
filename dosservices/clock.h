// Local date and time of the host, in the shape DOS hands them out.
#pragma once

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

}  // namespace dos
