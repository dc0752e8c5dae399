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

}  // namespace

int FindFirst(FindBuffer& buffer, std::string_view file_spec, int attribute_mask) {
  buffer = FindBuffer{};
  file_spec = file_spec.substr(0, file_spec.find('\0'));
  if (file_spec.empty()) return kFileNotFound;

  const PathText parts = SplitPathText(file_spec);
  const std::string_view pattern = parts.name;
  // Without a directory the search is in the current one ("D:." is D:'s current directory).
  const std::string directory =
      std::string(parts.drive) + (parts.directory.empty() ? "." : std::string(parts.directory));
  if (pattern.empty()) return kNoMoreFiles;

  ResolvedPath dir = ResolvePath(directory);
  if (dir.error != 0 || !dir.exists) return kPathNotFound;
  int dir_fd = open(dir.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) {
    int error = ErrnoToDos(errno);
    return error == kFileNotFound ? kPathNotFound : error;
  }
  // The stream owns dir_fd from here on; fstatat below uses the same descriptor.
  std::unique_ptr<DIR, int (*)(DIR*)> stream(fdopendir(dir_fd), &closedir);
  if (!stream) {
    close(dir_fd);
    return kPathNotFound;
  }
  while (dirent* entry = readdir(stream.get())) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
    if (name == kStampName) continue;
    bool hidden = name.front() == '.';
    if (hidden && (attribute_mask & kHiddenBit) == 0) continue;
    if (!WildcardMatch(pattern, name)) continue;
    struct stat st {};
    if (fstatat(dir_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode)) continue;  // never directories, links, devices or pipes
    FoundEntry found;
    found.host_name = std::string(name);
    found.stamp = LocalFileStamp(st.st_mtim.tv_sec);
    found.size = static_cast<std::uint64_t>(st.st_size);
    found.read_only = (st.st_mode & S_IWUSR) == 0;
    found.hidden = hidden;
    buffer.entries.push_back(std::move(found));
  }
  if (buffer.entries.empty()) return HasWildcard(pattern) ? kNoMoreFiles : kFileNotFound;
  std::sort(buffer.entries.begin(), buffer.entries.end(),
            [](const FoundEntry& a, const FoundEntry& b) { return a.host_name < b.host_name; });
  return FindNext(buffer);
}

int FindNext(FindBuffer& buffer) {
  if (buffer.next >= buffer.entries.size()) return kNoMoreFiles;
  buffer.current = buffer.entries[buffer.next++];
  return kOk;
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
