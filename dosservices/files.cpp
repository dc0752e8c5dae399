#include "dosservices/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dosservices/crc32.h"
#include "dosservices/doserror.h"
#include "dosservices/dospath.h"
#include "dosservices/path_within.h"
#include "dosservices/read_block.h"
#include "dosservices/real_path.h"
#include "dosservices/write_all.h"

namespace dos {

namespace fs = std::filesystem;

namespace {

// One owned host descriptor.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) close(fd_);
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  // Closes now and reports the close's own error (a delayed write error shows up here).
  int CloseChecked() {
    int fd = std::exchange(fd_, -1);
    return (fd >= 0 && close(fd) != 0) ? ErrnoToDos(errno) : kOk;
  }

 private:
  int fd_;
};

struct Named {
  int error = 0;
  ResolvedPath path;
};

// The host side of a DOS name for the file family: empty names are error 2, and a missing
// file reports 2 (3 for a missing directory on the way, from ResolvePath).
Named ResolveExisting(std::string_view name) {
  Named out;
  out.path = ResolvePath(name);
  if (out.path.error != 0) {
    out.error = out.path.error;
  } else if (!out.path.exists) {
    out.error = kFileNotFound;
  }
  return out;
}

bool OwnerWritable(const struct stat& st) {
  return (st.st_mode & S_IWUSR) != 0;
}

// Copies the rest of `in` to `out`: the kernel's own copy first (no trip through user
// memory, a reflink where the file system can), blocks of 16 KiB through a buffer where it
// cannot. Some pseudo file systems answer 0 at once for a file that has data, so a copy that
// moved nothing is finished by the buffer loop, whose read() tells the true end.
int CopyData(int in, int out) {
  bool kernel = true;
  bool moved = false;
  for (;;) {
    if (kernel) {
      ssize_t n = copy_file_range(in, nullptr, out, nullptr, std::size_t{1} << 30, 0);
      if (n > 0) {
        moved = true;
        continue;
      }
      if (n == 0) {
        if (moved) return kOk;
        kernel = false;
        continue;
      }
      if (errno == EINTR) continue;
      if (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP ||
          errno == EPERM || errno == EBADF) {
        kernel = false;
        continue;
      }
      return ErrnoToDos(errno);
    }
    char block[16384];
    ssize_t n = read(in, block, sizeof block);
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrnoToDos(errno);
    }
    if (n == 0) return kOk;
    const std::string_view taken(block, static_cast<std::size_t>(n));
    if (int error = WriteAll(out, taken); error != kOk) return error;
  }
}

// RemoveContents: empties the directory open at dir_fd. Never follows a link: entries are
// opened relative to their parent with O_NOFOLLOW, links are unlinked like files.
int RemoveContents(int dir_fd) {
  struct stat self {};
  if (fstat(dir_fd, &self) != 0) return ErrnoToDos(errno);
  // A read-only directory is emptied too: give its owner write access first.
  if ((self.st_mode & (S_IWUSR | S_IXUSR | S_IRUSR)) != (S_IWUSR | S_IXUSR | S_IRUSR) &&
      fchmod(dir_fd, self.st_mode | S_IWUSR | S_IXUSR | S_IRUSR) != 0) {
    return ErrnoToDos(errno);
  }
  struct Entry {
    ino_t inode = 0;
    bool is_dir = false;
    std::string name;
  };
  std::vector<Entry> entries;
  {
    int list_fd = openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (list_fd < 0) return ErrnoToDos(errno);
    std::unique_ptr<DIR, int (*)(DIR*)> stream(fdopendir(list_fd), &closedir);
    if (!stream) {
      close(list_fd);
      return kGeneralFailure;
    }
    while (dirent* entry = readdir(stream.get())) {
      std::string_view name = entry->d_name;
      if (name == "." || name == "..") continue;
      bool is_dir = entry->d_type == DT_DIR;
      if (entry->d_type == DT_UNKNOWN) {
        struct stat st {};
        if (fstatat(dir_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        is_dir = S_ISDIR(st.st_mode);
      }
      entries.push_back(Entry{entry->d_ino, is_dir, std::string(name)});
    }
  }
  // Unlinking in inode order walks the inode table in one direction instead of in hash order,
  // which on ext4 with a cold cache is many times faster for a large directory (rm does so).
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.inode < b.inode; });
  for (const auto& [inode, is_dir, name] : entries) {
    if (is_dir) {
      Fd child(openat(dir_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (!child.ok() && errno == EACCES) {
        // An unreadable subdirectory: AT_SYMLINK_NOFOLLOW refuses to touch a link's target.
        if (fchmodat(dir_fd, name.c_str(), S_IRWXU, AT_SYMLINK_NOFOLLOW) == 0) {
          child = Fd(openat(dir_fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        }
      }
      if (!child.ok()) return ErrnoToDos(errno);
      if (int error = RemoveContents(child.get()); error != kOk) return error;
      child.CloseChecked();
      if (unlinkat(dir_fd, name.c_str(), AT_REMOVEDIR) != 0) return ErrnoToDos(errno);
    } else if (unlinkat(dir_fd, name.c_str(), 0) != 0) {
      return ErrnoToDos(errno);
    }
  }
  return kOk;
}

int StatFile(std::string_view name, struct stat& st) {
  Named named = ResolveExisting(name);
  if (named.error != 0) return named.error;
  if (stat(named.path.host.c_str(), &st) != 0) return ErrnoToDos(errno);
  if (S_ISDIR(st.st_mode)) return kAccessDenied;
  return kOk;
}

}  // namespace

bool FileExists(std::string_view name) {
  Named named = ResolveExisting(name);
  if (named.error != 0) return false;
  // O_NONBLOCK: opening a named pipe must not hang the caller.
  Fd fd(open(named.path.host.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.ok()) return false;
  struct stat st {};
  return fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode);
}

int DeleteFile(std::string_view name) {
  Named named = ResolveExisting(name);
  if (named.error != 0) return named.error;
  struct stat st {};
  if (lstat(named.path.host.c_str(), &st) != 0) return ErrnoToDos(errno);
  // DOS refuses to delete a directory or a read-only file; a link itself is deleted.
  if (S_ISDIR(st.st_mode)) return kAccessDenied;
  if (!S_ISLNK(st.st_mode) && !OwnerWritable(st)) return kAccessDenied;
  if (unlink(named.path.host.c_str()) != 0) return ErrnoToDos(errno);
  return kOk;
}

int CopyFile(std::string_view source, std::string_view destination) {
  Named from = ResolveExisting(source);
  if (from.error != 0) return from.error;
  if (destination.substr(0, destination.find('\0')).empty()) return kFileNotFound;
  Fd in(open(from.path.host.c_str(), O_RDONLY | O_CLOEXEC));
  if (!in.ok()) return ErrnoToDos(errno);
  struct stat src {};
  if (fstat(in.get(), &src) != 0) return ErrnoToDos(errno);
  if (S_ISDIR(src.st_mode)) return kAccessDenied;
  posix_fadvise(in.get(), 0, 0, POSIX_FADV_SEQUENTIAL);

  ResolvedPath to = ResolvePath(destination);
  if (to.error != 0) return to.error;
  if (to.exists) {
    struct stat dst {};
    if (stat(to.host.c_str(), &dst) == 0) {
      if (S_ISDIR(dst.st_mode) || !OwnerWritable(dst)) return kAccessDenied;
      // Truncating the destination would destroy the source: refuse a copy onto itself.
      if (dst.st_dev == src.st_dev && dst.st_ino == src.st_ino) return kAccessDenied;
    }
  }
  Fd out(open(to.host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (!out.ok()) return ErrnoToDos(errno);
  if (int error = CopyData(in.get(), out.get()); error != kOk) return error;
  const struct timespec times[2] = {{0, UTIME_NOW}, src.st_mtim};
  if (futimens(out.get(), times) != 0) return ErrnoToDos(errno);
  in.CloseChecked();
  return out.CloseChecked();
}

int RenameFile(std::string_view old_name, std::string_view new_name) {
  Named from = ResolveExisting(old_name);
  if (from.error != 0) return from.error;
  if (new_name.substr(0, new_name.find('\0')).empty()) return kFileNotFound;
  ResolvedPath to = ResolvePath(new_name);
  if (to.error != 0) return to.error;
  // Any entry under the new name (in any case) is left alone: DOS never renames over a file.
  if (to.exists) return kAccessDenied;
  if (renameat2(AT_FDCWD, from.path.host.c_str(), AT_FDCWD, to.host.c_str(), RENAME_NOREPLACE) ==
      0) {
    return kOk;
  }
  if (errno != EINVAL && errno != ENOSYS) return ErrnoToDos(errno);
  // A file system without RENAME_NOREPLACE: link() also refuses an existing name.
  struct stat st {};
  if (lstat(from.path.host.c_str(), &st) != 0) return ErrnoToDos(errno);
  if (S_ISDIR(st.st_mode)) return kAccessDenied;
  if (link(from.path.host.c_str(), to.host.c_str()) != 0) return ErrnoToDos(errno);
  if (unlink(from.path.host.c_str()) != 0) {
    int error = ErrnoToDos(errno);
    unlink(to.host.c_str());
    return error;
  }
  return kOk;
}

int CreateDirectory(std::string_view name) {
  ResolvedPath dir = ResolvePath(name);
  if (dir.error != 0) return dir.error == kFileNotFound ? kPathNotFound : dir.error;
  if (dir.exists) return kAccessDenied;
  if (mkdir(dir.host.c_str(), 0777) != 0) {
    int error = ErrnoToDos(errno);
    return error == kFileNotFound ? kPathNotFound : error;
  }
  return kOk;
}

int MakeDir(std::string_view name) {
  return CreateDirectory(name) == kOk ? 0 : -1;
}

int RemoveTree(std::string_view name) {
  Named named = ResolveExisting(name);
  if (named.error != 0) return named.error;
  const fs::path& host = named.path.host;
  if (!host.has_relative_path()) return kAccessDenied;  // never the host root

  Fd parent(open(host.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!parent.ok()) return ErrnoToDos(errno);
  std::string base = host.filename().string();
  struct stat st {};
  if (fstatat(parent.get(), base.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return ErrnoToDos(errno);
  if (S_ISLNK(st.st_mode)) {
    // The tree named is a link: the link goes, what it points to stays.
    return unlinkat(parent.get(), base.c_str(), 0) == 0 ? kOk : ErrnoToDos(errno);
  }
  if (!S_ISDIR(st.st_mode)) return kPathNotFound;

  // DOS cannot remove the current directory; neither do we (the caller would be left in a
  // deleted directory).
  std::error_code ec;
  fs::path cwd = fs::current_path(ec);
  fs::path target = RealPath(host, ec);
  if (!ec && IsWithin(cwd, target)) return kAccessDenied;

  Fd dir(openat(parent.get(), base.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!dir.ok() && errno == EACCES &&
      fchmodat(parent.get(), base.c_str(), S_IRWXU, AT_SYMLINK_NOFOLLOW) == 0) {
    dir = Fd(openat(parent.get(), base.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  }
  if (!dir.ok()) return ErrnoToDos(errno);
  if (int error = RemoveContents(dir.get()); error != kOk) return error;
  dir.CloseChecked();
  if (unlinkat(parent.get(), base.c_str(), AT_REMOVEDIR) != 0) return ErrnoToDos(errno);
  return kOk;
}

void SetFileDate(std::string_view name, int month, int day, int year, int hour, int minute,
                 int second) {
  if (year < 1980) year += 1900;
  if (year < 1980) year += 100;
  static constexpr int kDaysIn[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Only what a DOS date and time word can hold is stamped; anything else leaves the file as is.
  if (year > 2107 || month < 1 || month > 12 || day < 1 || day > kDaysIn[month - 1] || hour < 0 ||
      hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    return;
  }
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month == 2 && day == 29 && !leap) return;

  Named named = ResolveExisting(name);
  if (named.error != 0) return;
  // The stamp needs write access, as on DOS: a read-only file keeps its date.
  Fd fd(open(named.path.host.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
  if (!fd.ok()) return;
  struct stat st {};
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || !OwnerWritable(st)) return;
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second & ~1;  // a DOS time word counts seconds in twos
  tm.tm_isdst = -1;
  std::time_t when = mktime(&tm);
  if (when == static_cast<std::time_t>(-1)) return;
  const struct timespec times[2] = {{0, UTIME_OMIT}, {when, 0}};
  futimens(fd.get(), times);
}

FileDateResult GetFileDate(std::string_view name) {
  FileDateResult out;
  struct stat st {};
  out.error = StatFile(name, st);
  if (out.error == kOk) out.stamp = LocalFileStamp(st.st_mtim.tv_sec);
  return out;
}

FileSizeResult GetFileSize(std::string_view name) {
  FileSizeResult out;
  struct stat st {};
  out.error = StatFile(name, st);
  if (out.error == kOk) out.size = static_cast<std::uint64_t>(st.st_size);
  return out;
}

FileCrcResult FileCrc32(std::string_view name) {
  FileCrcResult out;
  Named named = ResolveExisting(name);
  if (named.error != 0) {
    out.error = named.error;
    return out;
  }
  Fd fd(open(named.path.host.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.ok()) {
    out.error = ErrnoToDos(errno);
    return out;
  }
  struct stat st {};
  if (fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode)) {
    out.error = kAccessDenied;
    return out;
  }
  posix_fadvise(fd.get(), 0, 0, POSIX_FADV_SEQUENTIAL);
  // No bigger than the file: a small member's CRC is not worth a mebibyte to fill and map.
  constexpr std::size_t kMostBuffer = std::size_t{1} << 20;
  ReadBlock buffer(static_cast<std::size_t>(
      std::clamp<std::uint64_t>(static_cast<std::uint64_t>(st.st_size), 4096, kMostBuffer)));
  std::uint32_t crc = 0;
  for (;;) {
    ssize_t n = read(fd.get(), buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      out.error = ErrnoToDos(errno);
      return out;
    }
    if (n == 0) break;
    crc = Crc32Update(crc, buffer.data(), static_cast<std::size_t>(n));
  }
  out.crc = crc;
  return out;
}

}  // namespace dos
