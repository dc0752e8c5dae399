#include "dosservices/dosfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>

#include "dosservices/doserror.h"
#include "dosservices/dospath.h"
#include "dosservices/drive_bounds.h"
#include "dosservices/real_path.h"
#include "dosservices/staging_dir.h"
#include "dosservices/write_all.h"

namespace dos {

DosFile& DosFile::operator=(DosFile&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

DosFile::~DosFile() {
  Close();
}

DosFile::OpenResult DosFile::Open(std::string_view dos_name, Mode mode, Kind kind) {
  OpenResult out;
  ResolvedPath path = ResolvePath(dos_name);
  if (path.error != 0) {
    out.error = path.error;
    return out;
  }
  int flags = O_CLOEXEC;
  switch (mode) {
    case Mode::kRead:
      flags |= O_RDONLY;
      break;
    case Mode::kReadWrite:
      flags |= O_RDWR;
      break;
    case Mode::kCreate:
      flags |= O_WRONLY | O_CREAT | O_TRUNC;
      break;
    case Mode::kAppend:
      flags |= O_WRONLY | O_CREAT | O_APPEND;
      break;
    case Mode::kReadWriteCreate:
      flags |= O_RDWR | O_CREAT;
      break;
    case Mode::kReadAppend:
      flags |= O_RDWR | O_CREAT | O_APPEND;
      break;
    case Mode::kCreateNew:
      // O_EXCL also refuses a symbolic link of that name, dangling or not.
      flags |= O_RDWR | O_CREAT | O_EXCL;
      break;
  }
  // A FIFO would block the open until a writer (or reader) comes, a tty until its carrier:
  // opened without waiting, the kind is checked before anything is read or written.
  if (kind == Kind::kRegularOnly) flags |= O_NONBLOCK;
  bool writes = mode != Mode::kRead;
  if (!path.exists && (mode == Mode::kRead || mode == Mode::kReadWrite)) {
    out.error = kFileNotFound;
    return out;
  }
  if (path.exists && mode == Mode::kCreateNew) {
    out.error = kFileExists;
    return out;
  }
  // A write never follows a link out of the mapped drives (drive_bounds.h).
  if (writes && LinkOutsideDrives(path.host)) {
    out.error = kAccessDenied;
    return out;
  }
  if (path.exists) {
    struct stat st {};
    if (stat(path.host.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) {
        out.error = kAccessDenied;
        return out;
      }
      // Not even opened: opening a device can act on it (a modem line, a tape).
      if (kind == Kind::kRegularOnly && !S_ISREG(st.st_mode)) {
        out.error = kAccessDenied;
        return out;
      }
      // Read-only means no owner write permission, also for root (which the kernel lets by).
      if (writes && (st.st_mode & S_IWUSR) == 0) {
        out.error = kAccessDenied;
        return out;
      }
    }
  }
  int fd = open(path.host.c_str(), flags, 0666);
  if (fd < 0) {
    // A FIFO without a reader refuses a non-blocking writer with ENXIO.
    out.error = kind == Kind::kRegularOnly && errno == ENXIO  ? kAccessDenied
                : mode == Mode::kCreateNew && errno == EEXIST ? kFileExists
                                                              : ErrnoToDos(errno);
    return out;
  }
  DosFile file(fd);
  if (kind == Kind::kRegularOnly) {
    struct stat st {};
    // Of the flags the open was given, F_SETFL takes only the status flags (O_APPEND here).
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      out.error = kAccessDenied;
      return out;
    }
  }
  out.file = std::move(file);
  return out;
}

MappedView DosFile::MapForReading(std::size_t length) const {
  return MappedView(fd_, length);
}

namespace {

// ReadFully: `read_some(done)` (a read() or pread() of the rest, from `done` bytes on) until the
// length is read, the end comes (0) or it fails: read() may return fewer bytes than asked before
// the end (pipes, signals).
template <typename ReadSome>
std::size_t ReadFully(int fd, std::size_t length, int& error, ReadSome read_some) {
  error = kOk;
  if (fd < 0) {
    error = kInvalidHandle;
    return 0;
  }
  std::size_t done = 0;
  while (done < length) {
    const ssize_t n = read_some(done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = ErrnoToDos(errno);
      break;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

}  // namespace

std::size_t DosFile::Read(char* buffer, std::size_t length, int& error) {
  return ReadFully(fd_, length, error,
                   [&](std::size_t done) { return read(fd_, buffer + done, length - done); });
}

std::size_t DosFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t length,
                            int& error) const {
  return ReadFully(fd_, length, error, [&](std::size_t done) {
    return pread(fd_, buffer + done, length - done, static_cast<off_t>(offset + done));
  });
}

std::string DosFile::ReadAll() {
  std::string bytes;
  if (fd_ < 0) return bytes;
  struct stat st {};
  std::size_t chunk = 65536;
  if (fstat(fd_, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    off_t pos = lseek(fd_, 0, SEEK_CUR);
    if (pos >= 0 && st.st_size > pos) chunk = static_cast<std::size_t>(st.st_size - pos) + 1;
  }
  for (;;) {
    std::size_t old = bytes.size();
    bytes.resize(old + chunk);
    int error = kOk;
    std::size_t n = Read(bytes.data() + old, chunk, error);
    bytes.resize(old + n);
    if (n < chunk || error != kOk) break;
    chunk = 65536;
  }
  return bytes;
}

int DosFile::Write(std::string_view bytes) {
  if (fd_ < 0) return kInvalidHandle;
  return WriteAll(fd_, bytes);
}

int DosFile::AppendWhole(std::string_view bytes) {
  if (fd_ < 0) return kInvalidHandle;
  struct stat st {};
  if (fstat(fd_, &st) != 0) return ErrnoToDos(errno);
  const int error = Write(bytes);
  // Half a record would glue itself to the next append: the file goes back to its old end.
  if (error != kOk && S_ISREG(st.st_mode)) {
    while (ftruncate(fd_, st.st_size) != 0 && errno == EINTR) {
    }
  }
  return error;
}

int DosFile::Seek(std::uint64_t offset) {
  if (fd_ < 0) return kInvalidHandle;
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
    return kGeneralFailure;
  }
  if (lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return ErrnoToDos(errno);
  return kOk;
}

std::uint64_t DosFile::Size() const {
  struct stat st {};
  if (fd_ < 0 || fstat(fd_, &st) != 0) return 0;
  return static_cast<std::uint64_t>(st.st_size);
}

int DosFile::Truncate(std::uint64_t size) {
  if (fd_ < 0) return kInvalidHandle;
  if (size > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
    return kGeneralFailure;
  }
  if (ftruncate(fd_, static_cast<off_t>(size)) != 0) return ErrnoToDos(errno);
  return kOk;
}

int DosFile::LockExclusive() {
  if (fd_ < 0) return kInvalidHandle;
  // flock: the lock belongs to this open file, so it also excludes another DosFile of the same
  // process, and it goes when the descriptor is closed.
  while (flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) return ErrnoToDos(errno);
  }
  return kOk;
}

namespace {

// Open-file-description locks: they conflict with the classic fcntl record locks of other
// programs, but belong to the open file, so two DosFiles of one process exclude each other and
// closing an unrelated descriptor of the same file does not drop the lock.
int SetWholeFileRecordLock(int fd, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end of the file, however far it grows
  while (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

}  // namespace

int DosFile::LockRecordsExclusive(int timeout_ms) {
  if (fd_ < 0) return kInvalidHandle;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  // The kernel offers no timed wait for a record lock (only one broken by a signal), so poll
  // with sleeps that grow from 1 ms to 50 ms: quick under light contention, cheap under heavy.
  std::chrono::milliseconds pause{1};
  for (;;) {
    int host_error = SetWholeFileRecordLock(fd_, F_WRLCK);
    if (host_error == 0) return kOk;
    if (host_error != EAGAIN && host_error != EACCES) return ErrnoToDos(host_error);
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return kLockViolation;
    std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
}

int DosFile::UnlockRecords() {
  if (fd_ < 0) return kInvalidHandle;
  int host_error = SetWholeFileRecordLock(fd_, F_UNLCK);
  return host_error == 0 ? kOk : ErrnoToDos(host_error);
}

int DosFile::Close() {
  int fd = std::exchange(fd_, -1);
  if (fd < 0) return kOk;
  return close(fd) == 0 ? kOk : ErrnoToDos(errno);
}

ReadFileResult ReadWholeFile(std::string_view dos_name, DosFile::Kind kind) {
  ReadFileResult out;
  auto [error, file] = DosFile::Open(dos_name, DosFile::Mode::kRead, kind);
  if (error != kOk) {
    out.error = error;
    return out;
  }
  std::string bytes;
  char block[65536];
  for (;;) {
    int read_error = kOk;
    std::size_t n = file.Read(block, sizeof block, read_error);
    bytes.append(block, n);
    if (read_error != kOk) {
      out.error = read_error;
      return out;
    }
    if (n < sizeof block) break;
  }
  out.bytes = std::move(bytes);
  return out;
}

int WriteWholeFile(std::string_view dos_name, std::string_view bytes) {
  auto [error, file] = DosFile::Open(dos_name, DosFile::Mode::kCreate);
  if (error != kOk) return error;
  if (int write_error = file.Write(bytes); write_error != kOk) return write_error;
  return file.Close();
}

int AppendToFile(std::string_view dos_name, std::string_view bytes, DosFile::Kind kind) {
  auto [error, file] = DosFile::Open(dos_name, DosFile::Mode::kAppend, kind);
  if (error != kOk) return error;
  if (int lock_error = file.LockExclusive(); lock_error != kOk) return lock_error;
  if (int write_error = file.AppendWhole(bytes); write_error != kOk) return write_error;
  return file.Close();
}

namespace {

// The hidden temporary of ReplaceFile: closed and removed unless it was renamed into place.
class TempBeside {
 public:
  TempBeside() = default;
  TempBeside(const TempBeside&) = delete;
  TempBeside& operator=(const TempBeside&) = delete;
  ~TempBeside() {
    if (fd_ >= 0) close(fd_);
    if (!path_.empty()) unlink(path_.c_str());
  }

  // Create: a new file beside the target under a name no one else has (created exclusively,
  // never through an existing name or link); hidden from directory searches by its dot. The name
  // holds the process id, so that what a killed program left beside the target goes first.
  int Create(const std::filesystem::path& target) {
    const std::string prefix = "." + target.filename().string() + ".";
    RemoveLeftoverFiles(target.parent_path(), prefix);
    const std::string stem = prefix + std::to_string(getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::filesystem::path name = target.parent_path() / (stem + std::to_string(attempt));
      fd_ = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
      if (fd_ >= 0) {
        path_ = std::move(name);
        return kOk;
      }
      if (errno != EEXIST) return ErrnoToDos(errno);
    }
    return kAccessDenied;
  }

  int WriteAll(std::string_view bytes) { return dos::WriteAll(fd_, bytes); }

  // Finish: permission bits, owner (kept when the process may), data on disk and the rename, in
  // the order asked for.
  int MoveOver(const std::filesystem::path& target, const struct stat* old, FlushOrder flush) {
    if (old != nullptr) {
      if (fchown(fd_, old->st_uid, old->st_gid) != 0) {
        // Only root may give a file away; anyone else's new file is his own, as the old one was.
      }
      if (fchmod(fd_, old->st_mode & 07777) != 0) return ErrnoToDos(errno);
    }
    // Without the flush, a crash soon after the rename could leave the name with an empty file.
    if (flush == FlushOrder::kBeforeRename && fsync(fd_) != 0) return ErrnoToDos(errno);
    if (rename(path_.c_str(), target.c_str()) != 0) return ErrnoToDos(errno);
    path_.clear();
    const int fd = std::exchange(fd_, -1);
    const bool flushed = flush == FlushOrder::kBeforeRename || fsync(fd) == 0;
    const int flush_errno = errno;
    if (close(fd) != 0) return ErrnoToDos(errno);
    return flushed ? kOk : ErrnoToDos(flush_errno);
  }

 private:
  int fd_ = -1;
  std::filesystem::path path_;
};

}  // namespace

int ReplaceFile(std::string_view dos_name, std::string_view bytes, LinkTarget links,
                FlushOrder flush) {
  ResolvedPath resolved = ResolvePath(dos_name);
  if (resolved.error != kOk) return resolved.error;
  std::filesystem::path target = resolved.host;
  // The new file never lands outside the mapped drives through a link: neither through a
  // followed link nor in a linked directory (drive_bounds.h).
  if (LinkOutsideDrives(links == LinkTarget::kFollowLink ? target : target.parent_path())) {
    return kAccessDenied;
  }
  struct stat st {};
  bool exists = lstat(target.c_str(), &st) == 0;
  if (exists && S_ISLNK(st.st_mode) && links == LinkTarget::kFollowLink) {
    std::error_code ec;
    target = WeaklyRealPath(target, ec);
    if (ec) return kPathNotFound;
    exists = lstat(target.c_str(), &st) == 0;
  }
  // A link that is replaced itself passes on none of its target's permissions.
  const bool keeps_mode = exists && !S_ISLNK(st.st_mode);
  if (keeps_mode) {
    if (!S_ISREG(st.st_mode)) return kAccessDenied;
    // Read-only means no owner write permission, also for root (which the kernel lets by).
    if ((st.st_mode & S_IWUSR) == 0) return kAccessDenied;
  }
  TempBeside temp;
  if (int error = temp.Create(target); error != kOk) return error;
  if (int error = temp.WriteAll(bytes); error != kOk) return error;
  return temp.MoveOver(target, keeps_mode ? &st : nullptr, flush);
}

}  // namespace dos
