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
#include "dosservices/wildcard.h"

namespace dos {

namespace {

constexpr int kHiddenBit = 0x02;

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

}  // namespace

int FindFirst(FindBuffer& buffer, std::string_view file_spec, int attribute_mask) {
  buffer = FindBuffer{};
  file_spec = file_spec.substr(0, file_spec.find('\0'));
  if (file_spec.empty()) return kFileNotFound;

  // Split "dir\pattern" (or "D:pattern") into the directory text and the name pattern.
  std::size_t cut = file_spec.size();
  while (cut > 0 && !IsSeparator(file_spec[cut - 1])) --cut;
  if (cut == 0 && file_spec.size() >= 2 && file_spec[1] == ':') cut = 2;
  std::string_view pattern = file_spec.substr(cut);
  std::string directory;
  if (cut == 0) {
    directory = ".";
  } else if (cut == 2 && file_spec[1] == ':') {
    directory = std::string(file_spec.substr(0, 2)) + ".";  // "D:" alone: D:'s current dir
  } else {
    directory = std::string(file_spec.substr(0, cut));
  }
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
  std::string name = buffer.current.host_name;
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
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
