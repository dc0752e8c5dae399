// Indexing the board's file areas: every file and archive below the given directories.
//
// A file whose name, size and modification time match its row is left alone, so indexing again
// reads only what changed. Rows of files that are gone from a walked directory are removed.
// ZIP and ARJ archives are read from their headers only; LZH archives are unpacked; an archive
// whose headers are damaged is kept as a plain file, matched whole; a ZIP whose local headers
// say otherwise than its central directory is left out (no row), with a line in the system log.
// Changes are written in short transactions, so checks running meanwhile wait at most a moment.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "dupcheck/content_index.h"
#include "dupcheck/file_content.h"

namespace dupcheck {

struct IndexCounts {
  std::int64_t seen = 0;         // files walked
  std::int64_t added = 0;        // new or changed files written to the index
  std::int64_t unchanged = 0;    // files whose row was already current
  std::int64_t archives = 0;     // archives among the files read
  std::int64_t damaged = 0;      // archives taken as plain files
  std::int64_t unchecked = 0;    // archives left out: their headers disagree (system-log line)
  std::int64_t failed = 0;       // files that could not be read
  std::int64_t removed = 0;      // rows of files that are gone
  bool walk_incomplete = false;  // some directory could not be read
  double seconds = 0;
};

// IndexDirectories: indexes the host directories; `progress` is called now and then during
// the walk and once at the end.
IndexCounts IndexDirectories(ContentIndex& index, const std::vector<std::filesystem::path>& dirs,
                             const UnpackLimits& unpack,
                             const std::function<void(const IndexCounts&)>& progress);

}  // namespace dupcheck
