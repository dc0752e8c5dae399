#include "dupcheck/file_walk.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <vector>

namespace dupcheck {

namespace fs = std::filesystem;

std::int64_t FileTimeNs(fs::file_time_type time) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(time.time_since_epoch()).count();
}

bool WalkFiles(const fs::path& directory, const std::set<fs::path>& skip,
               const std::function<void(const WalkedFile&)>& each) {
  std::error_code ec;
  std::vector<fs::directory_entry> entries;
  for (fs::directory_iterator it(directory, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    entries.push_back(*it);
  }
  if (ec) return false;
  std::sort(entries.begin(), entries.end());
  bool whole = true;
  for (const fs::directory_entry& entry : entries) {
    if (entry.path().filename().string().starts_with(".")) continue;
    const fs::file_status status = entry.symlink_status(ec);
    if (ec) {
      whole = false;
      continue;
    }
    if (fs::is_directory(status)) {
      whole = WalkFiles(entry.path(), skip, each) && whole;
    } else if (fs::is_regular_file(status) && !skip.contains(entry.path())) {
      WalkedFile file;
      file.path = entry.path();
      file.size = entry.file_size(ec);
      const fs::file_time_type mtime = ec ? fs::file_time_type() : entry.last_write_time(ec);
      if (ec) {
        whole = false;
        continue;
      }
      file.mtime_ns = FileTimeNs(mtime);
      each(file);
    }
  }
  return whole;
}

}  // namespace dupcheck
