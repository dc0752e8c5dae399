// Find-first / find-next over a directory, DOS style.
//
// The directory is listed once by FindFirst and then filtered: directories and symbolic links
// are never returned; a name that begins with "." counts as hidden and is returned only by
// mask 14 (normal + hidden + system + volume label), not by mask 0. The one name kStampName is
// the stamp by which a program of the suite marks a directory as its own (sift's work
// directory) and is never returned, whatever the mask; only this exact name, so that no
// uploaded name can hide from a search by looking like it. Names are matched with
// WildcardMatch() and returned in sorted order.
//
//   FindBuffer found;
//   for (int err = FindFirst(found, "C:\\WORK\\*.*", 0); err == 0; err = FindNext(found))
//     Use(FoundName(found), FoundDate(found), FoundSize(found));
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dosservices/clock.h"

namespace dos {

inline constexpr std::string_view kStampName = ".~SIFTWORK";

struct FoundEntry {
  std::string host_name;  // the name as the host stores it
  DateTime stamp;         // local modification time, clamped to 1980-01-01 at the earliest
  std::uint64_t size = 0;
  bool read_only = false;
  bool hidden = false;
};

// The caller-owned state of one search.
struct FindBuffer {
  // Every name that matched when the search started, sorted by host name; each is looked at
  // (kind, size, date) only when FindNext comes to it, so a search that stops at the first
  // file does not look at a thousand.
  std::vector<FoundEntry> entries;
  // The directory searched, held open while the search lasts (the host's directory stream).
  std::shared_ptr<void> directory;
  std::size_t next = 0;  // index of the entry that FindNext looks at next
  FoundEntry current;    // the entry most recently found
};

// FindFirst: starts a search; 0 = found, 3 = missing directory, 18 = no name matches the
// pattern (2 when the pattern has no wildcard, or for an empty text).
int FindFirst(FindBuffer& buffer, std::string_view file_spec, int attribute_mask);

// FindsEach: for each pattern (a name, with or without wildcards), whether
// FindFirst(directory + "\\" + pattern, attribute_mask) would find a file; the directory is
// listed once for them all. All false when the directory is missing or cannot be listed.
std::vector<bool> FindsEach(std::string_view directory,
                            const std::vector<std::string_view>& patterns, int attribute_mask);

// FindNext: continues a search; 0 = found, 18 = no more.
int FindNext(FindBuffer& buffer);

// FoundName: the found name upper-cased (ASCII), as DOS stores it: "FILE_ID.DIZ".
std::string FoundName(const FindBuffer& buffer);

// FoundDate: the found entry's date as MM-DD-YYYY.
std::string FoundDate(const FindBuffer& buffer);

// FoundSize: the found entry's size in bytes.
std::uint64_t FoundSize(const FindBuffer& buffer);

}  // namespace dos
