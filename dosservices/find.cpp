#include "dosservices/find.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "dosservices/doserror.h"
#include "dosservices/dospath.h"
#include "dosservices/path_text.h"
#include "dosservices/strlib.h"
#include "dosservices/wildcard.h"

namespace dos {

namespace {

constexpr int kHiddenBit = 0x02;

// The directory a search names, open: 0, or the search's error (3 for a missing directory).
int OpenSearchDirectory(const PathText& parts, std::shared_ptr<DIR>& stream) {
  // Without a directory the search is in the current one ("D:." is D:'s current directory).
  const std::string directory =
      std::string(parts.drive) + (parts.directory.empty() ? "." : std::string(parts.directory));
  ResolvedPath dir = ResolvePath(directory);
  if (dir.error != 0 || !dir.exists) return kPathNotFound;
  stream.reset(opendir(dir.host.c_str()), &closedir);
  if (!stream) {
    const int error = ErrnoToDos(errno);
    return error == kFileNotFound ? kPathNotFound : error;
  }
  return kOk;
}

// The names a search with this mask may return, before any pattern: no directories or links
// (as far as the listing tells), no stamp, dot-files only for the hidden bit.
std::vector<FoundEntry> Candidates(DIR* stream, int attribute_mask) {
  std::vector<FoundEntry> candidates;
  while (dirent* entry = readdir(stream)) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
    if (name == kStampName) continue;
    const bool hidden = name.front() == '.';
    if (hidden && (attribute_mask & kHiddenBit) == 0) continue;
    FoundEntry found;
    found.host_name = std::string(name);
    found.hidden = hidden;
    candidates.push_back(std::move(found));
  }
  return candidates;
}

// The candidates that match the pattern, in sorted order.
std::vector<FoundEntry> Matching(const std::vector<FoundEntry>& candidates,
                                 std::string_view pattern) {
  std::vector<FoundEntry> entries;
  for (const FoundEntry& candidate : candidates) {
    if (WildcardMatch(pattern, candidate.host_name)) entries.push_back(candidate);
  }
  std::sort(entries.begin(), entries.end(),
            [](const FoundEntry& a, const FoundEntry& b) { return a.host_name < b.host_name; });
  return entries;
}

}  // namespace

int FindFirst(FindBuffer& buffer, std::string_view file_spec, int attribute_mask) {
  buffer = FindBuffer{};
  file_spec = file_spec.substr(0, file_spec.find('\0'));
  if (file_spec.empty()) return kFileNotFound;

  const PathText parts = SplitPathText(file_spec);
  const std::string_view pattern = parts.name;
  if (pattern.empty()) return kNoMoreFiles;
  std::shared_ptr<DIR> stream;
  if (const int error = OpenSearchDirectory(parts, stream); error != kOk) return error;
  buffer.directory = stream;
  buffer.entries = Matching(Candidates(stream.get(), attribute_mask), pattern);
  if (FindNext(buffer) == kOk) return kOk;
  return HasWildcard(pattern) ? kNoMoreFiles : kFileNotFound;
}

std::vector<bool> FindsEach(std::string_view directory,
                            const std::vector<std::string_view>& patterns, int attribute_mask) {
  std::vector<bool> finds(patterns.size(), false);
  directory = directory.substr(0, directory.find('\0'));
  if (patterns.empty()) return finds;
  // Every pattern names a file in the same directory: the first one's search text tells which.
  const std::string first_search = std::string(directory) + "\\" + std::string(patterns.front());
  std::shared_ptr<DIR> stream;
  if (OpenSearchDirectory(SplitPathText(first_search), stream) != kOk) return finds;
  const std::vector<FoundEntry> candidates = Candidates(stream.get(), attribute_mask);
  for (std::size_t i = 0; i < patterns.size(); ++i) {
    if (patterns[i].empty()) continue;
    FindBuffer buffer;
    buffer.directory = stream;
    buffer.entries = Matching(candidates, patterns[i]);
    finds[i] = FindNext(buffer) == kOk;
  }
  return finds;
}

int FindNext(FindBuffer& buffer) {
  while (buffer.next < buffer.entries.size()) {
    FoundEntry& found = buffer.entries[buffer.next++];
    struct stat st {};
    if (fstatat(dirfd(static_cast<DIR*>(buffer.directory.get())), found.host_name.c_str(), &st,
                AT_SYMLINK_NOFOLLOW) != 0) {
      continue;  // gone since the search started
    }
    if (!S_ISREG(st.st_mode)) continue;  // never directories, links, devices or pipes
    found.stamp = LocalFileStamp(st.st_mtim.tv_sec);
    found.size = static_cast<std::uint64_t>(st.st_size);
    found.read_only = (st.st_mode & S_IWUSR) == 0;
    buffer.current = found;
    return kOk;
  }
  return kNoMoreFiles;
}

std::string FoundName(const FindBuffer& buffer) {
  return UpperCase(buffer.current.host_name);
}

std::string FoundDate(const FindBuffer& buffer) {
  const DateTime& d = buffer.current.stamp;
  char text[48];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", d.month, d.day, d.year);
  return text;
}

std::uint64_t FoundSize(const FindBuffer& buffer) {
  return buffer.current.size;
}

}  // namespace dos
