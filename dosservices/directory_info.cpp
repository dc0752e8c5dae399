/*
 * Reports what a DOS path names on the host, after ResolvePath turns it into a host path.
 * InspectDirectory and CanonicalHostPath canonicalise through WeaklyRealPath. DirectoryHold keeps
 * an open descriptor plus the device and inode it had when opened. Moving a hold hands the
 * descriptor over and leaves the source at -1, so exactly one object closes it.
 */
#include "dosservices/directory_info.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <utility>

#include "dosservices/dospath.h"
#include "dosservices/real_path.h"

namespace dos {

namespace fs = std::filesystem;

namespace {

// When WeaklyRealPath reports an error, the lexically normalised path is returned instead, so a
// path always comes back, just with links unresolved.
fs::path Canonical(const fs::path& host) {
  std::error_code ec;
  fs::path out = WeaklyRealPath(host, ec);
  return ec ? host.lexically_normal() : out;
}

}  // namespace

DirectoryHold::DirectoryHold(DirectoryHold&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), identity_(other.identity_) {}

// The self-check keeps a self-move from closing its own descriptor; otherwise the held descriptor
// is closed first so it is not leaked.
DirectoryHold& DirectoryHold::operator=(DirectoryHold&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = std::exchange(other.fd_, -1);
    identity_ = other.identity_;
  }
  return *this;
}

DirectoryHold::~DirectoryHold() {
  if (fd_ >= 0) close(fd_);
}

DirectoryHold DirectoryHold::Open(std::string_view dos_path) {
  DirectoryHold hold;
  const ResolvedPath resolved = ResolvePath(dos_path);
  if (resolved.error != 0 || !resolved.exists) return hold;
  // O_NOFOLLOW and O_DIRECTORY make this fail on a symbolic link or a non-directory, leaving the
  // hold unheld.
  const int fd = open(resolved.host.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat st {};
  if (fd < 0) return hold;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return hold;
  }
  hold.fd_ = fd;
  // The identity comes from fstat on the open descriptor, so it belongs to the directory actually
  // held.
  hold.identity_ = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
  return hold;
}

DirectoryInfo InspectDirectory(std::string_view dos_path, std::string_view stamp_name) {
  DirectoryInfo info;
  const ResolvedPath resolved = ResolvePath(dos_path);
  if (resolved.error != 0) {
    info.error = resolved.error;
    return info;
  }
  // The host path is set even when the entry turns out missing or not a directory.
  info.host = Canonical(resolved.host);
  struct stat st {};
  // lstat, not stat, so a symbolic link to a directory falls to kOther below.
  if (!resolved.exists || lstat(resolved.host.c_str(), &st) != 0) return info;
  if (!S_ISDIR(st.st_mode)) {
    info.kind = EntryKind::kOther;
    return info;
  }
  info.kind = EntryKind::kDirectory;
  info.identity = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};

  std::unique_ptr<DIR, int (*)(DIR*)> stream(opendir(resolved.host.c_str()), &closedir);
  if (!stream) return info;  // unreadable: neither empty nor stamped
  info.empty = true;
  while (dirent* entry = readdir(stream.get())) {
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    // The stamp itself also counts as an entry; the loop goes on so the stamp can still be found.
    info.empty = false;
    if (name != stamp_name) continue;
    struct stat stamp {};
    // This is looked up relative to the open stream without following links, so only a regular
    // file named exactly stamp_name counts.
    info.holds_stamp =
        fstatat(dirfd(stream.get()), entry->d_name, &stamp, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(stamp.st_mode);
  }
  return info;
}

std::optional<fs::path> CanonicalHostPath(std::string_view dos_path) {
  const ResolvedPath resolved = ResolvePath(dos_path);
  if (resolved.error != 0) return std::nullopt;
  return Canonical(resolved.host);
}

std::vector<fs::path> CanonicalDriveRoots() {
  std::vector<fs::path> roots;
  // Roots come in letter order from A to Z; letters with no root are skipped.
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (std::optional<fs::path> root = DriveRoot(letter)) roots.push_back(Canonical(*root));
  }
  return roots;
}

}  // namespace dos
