// Test helpers for file dates in local time, without going through the code under test.
#pragma once

#include <filesystem>

namespace testing_support {

struct LocalStamp {
  int year = 1980;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  bool operator==(const LocalStamp&) const = default;
};

// SetLocalMtime: sets a file's modification time to a local date and time.
void SetLocalMtime(const std::filesystem::path& path, const LocalStamp& stamp);

// LocalMtime: a file's modification time as a local date and time.
LocalStamp LocalMtime(const std::filesystem::path& path);

}  // namespace testing_support
