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
  const std::shared_ptr<DIR> stream(opendir(dir.host.c_str()), &closedir);
  if (!stream) {
    int error = ErrnoToDos(errno);
    return error == kFileNotFound ? kPathNotFound : error;
  }
  buffer.directory = stream;
  while (dirent* entry = readdir(stream.get())) {
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN) continue;
    if (name == kStampName) continue;
    bool hidden = name.front() == '.';
    if (hidden && (attribute_mask & kHiddenBit) == 0) continue;
    if (!WildcardMatch(pattern, name)) continue;
    FoundEntry found;
    found.host_name = std::string(name);
    found.hidden = hidden;
    buffer.entries.push_back(std::move(found));
  }
  std::sort(buffer.entries.begin(), buffer.entries.end(),
            [](const FoundEntry& a, const FoundEntry& b) { return a.host_name < b.host_name; });
  if (FindNext(buffer) == kOk) return kOk;
  return HasWildcard(pattern) ? kNoMoreFiles : kFileNotFound;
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
