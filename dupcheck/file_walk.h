// Walking the board's file areas for the indexer.
//
// Every regular file below each directory, at any depth, in sorted order per directory; never a
// symbolic link, never a name that begins with "." (hidden, as on the rest of the host layer:
// staging directories and the like), and never a file in `skip` (the index's own files).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>

namespace dupcheck {

struct WalkedFile {
  std::filesystem::path path;
  std::uint64_t size = 0;
  std::int64_t mtime_ns = 0;
};

// WalkFiles: calls `each` for every file as above; false when a directory could not be read
// (the files that could be read were still visited).
bool WalkFiles(const std::filesystem::path& directory, const std::set<std::filesystem::path>& skip,
               const std::function<void(const WalkedFile&)>& each);

// FileTimeNs: a file time as nanoseconds, the unit the index stores.
std::int64_t FileTimeNs(std::filesystem::file_time_type time);

}  // namespace dupcheck
