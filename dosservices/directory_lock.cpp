#include "dosservices/directory_lock.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "dosservices/doserror.h"
#include "dosservices/dospath.h"
#include "dosservices/process.h"
#include "dosservices/staging_dir.h"
#include "dosservices/write_all.h"

namespace dos {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrivatePrefix = ".~SIFTNEW-";
constexpr int kTakeAttempts = 5;

// One owned host descriptor.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

DirectoryIdentity IdentityOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::optional<DirectoryIdentity> IdentityOfFd(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0) return std::nullopt;
  return IdentityOf(st);
}

// The entry `name` in the directory open at parent_fd, not followed when it is a link.
std::optional<DirectoryIdentity> IdentityAt(int parent_fd, const char* name) {
  struct stat st {};
  if (fstatat(parent_fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) {
    return std::nullopt;
  }
  return IdentityOf(st);
}

// Locks without waiting: kLocked, kInUse, or kFailed with `error` set.
LockOutcome LockNow(int fd, int& error) {
  for (;;) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return LockOutcome::kLocked;
    if (errno == EINTR) continue;
    if (errno == EWOULDBLOCK) return LockOutcome::kInUse;
    error = ErrnoToDos(errno);
    return LockOutcome::kFailed;
  }
}

int OpenDirectoryAt(int parent_fd, const char* name) {
  return openat(parent_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

int WriteStamp(int dir_fd, std::string_view stamp_name, std::string_view text) {
  const std::string name(stamp_name);
  Descriptor stamp(
      openat(dir_fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  if (!stamp.ok()) return ErrnoToDos(errno);
  if (const int error = WriteAll(stamp.get(), text); error != kOk) return error;
  // A delayed write error shows up at the close.
  return close(stamp.release()) == 0 ? kOk : ErrnoToDos(errno);
}

// Removes a directory this process made and holds, which holds at most the stamp.
void RemoveOwnNewDirectory(int parent_fd, const std::string& name, int dir_fd,
                           std::string_view stamp_name) {
  unlinkat(dir_fd, std::string(stamp_name).c_str(), 0);
  unlinkat(parent_fd, name.c_str(), AT_REMOVEDIR);
}

// The process id in a private name "<prefix><pid>-<n>"; nothing for any other name.
std::optional<int> PrivateNameOwner(std::string_view name) {
  return OwnerPid(name, kPrivatePrefix);
}

// Removes the private directories a killed Make left in `parent`: its process is gone and its
// lock can be taken (a live maker holds its lock from just after the directory is made, and its
// process runs in the instant before).
void RemoveLeftoverPrivateDirectories(int parent_fd, const fs::path& parent) {
  std::vector<std::string> names;
  {
    const int list_fd = openat(parent_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (list_fd < 0) return;
    std::unique_ptr<DIR, int (*)(DIR*)> stream(fdopendir(list_fd), &closedir);
    if (!stream) {
      close(list_fd);
      return;
    }
    while (dirent* entry = readdir(stream.get())) {
      const std::optional<int> owner = PrivateNameOwner(entry->d_name);
      if (owner && !ProcessExists(*owner)) names.emplace_back(entry->d_name);
    }
  }
  for (const std::string& name : names) {
    Descriptor dir(OpenDirectoryAt(parent_fd, name.c_str()));
    int error = 0;
    if (!dir.ok() || LockNow(dir.get(), error) != LockOutcome::kLocked) continue;
    if (IdentityAt(parent_fd, name.c_str()) != IdentityOfFd(dir.get())) continue;
    RemoveTreeNoFollow(parent / name);
  }
}

std::string PrivateName() {
  std::random_device seed;
  std::mt19937_64 gen(seed());
  return std::string(kPrivatePrefix) + std::to_string(CurrentProcessId()) + "-" +
         std::to_string(gen());
}

}  // namespace

DirectoryLock::DirectoryLock(DirectoryLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      outcome_(other.outcome_),
      error_(other.error_),
      identity_(other.identity_) {}

DirectoryLock& DirectoryLock::operator=(DirectoryLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
    outcome_ = other.outcome_;
    error_ = other.error_;
    identity_ = other.identity_;
  }
  return *this;
}

DirectoryLock::~DirectoryLock() {
  Release();
}

void DirectoryLock::Release() {
  // Closing the only descriptor of the open file drops the lock.
  if (fd_ >= 0) close(std::exchange(fd_, -1));
}

DirectoryLock DirectoryLock::Take(std::string_view dos_path) {
  for (int attempt = 1; attempt <= kTakeAttempts; ++attempt) {
    const ResolvedPath resolved = ResolvePath(dos_path);
    if (resolved.error == kFileNotFound || resolved.error == kPathNotFound) {
      return DirectoryLock(LockOutcome::kMissing, 0);
    }
    if (resolved.error != 0) return DirectoryLock(LockOutcome::kFailed, resolved.error);
    if (!resolved.exists) return DirectoryLock(LockOutcome::kMissing, 0);

    Descriptor dir(OpenDirectoryAt(AT_FDCWD, resolved.host.c_str()));
    if (!dir.ok()) {
      if (errno == ENOENT) continue;  // removed meanwhile: looked up again
      if (errno == ELOOP || errno == ENOTDIR) return DirectoryLock(LockOutcome::kNotDirectory, 0);
      return DirectoryLock(LockOutcome::kFailed, ErrnoToDos(errno));
    }
    int error = 0;
    const LockOutcome got = LockNow(dir.get(), error);
    if (got != LockOutcome::kLocked) return DirectoryLock(got, error);
    // The lock is on the directory opened; the name must still lead to it, else the lock is on
    // one that was removed or moved away meanwhile.
    const std::optional<DirectoryIdentity> held = IdentityOfFd(dir.get());
    if (!held || IdentityAt(AT_FDCWD, resolved.host.c_str()) != held) continue;
    DirectoryLock lock(LockOutcome::kLocked, 0);
    lock.fd_ = dir.release();
    lock.identity_ = *held;
    return lock;
  }
  // The name kept changing under the lock: as good as not taken.
  return DirectoryLock(LockOutcome::kFailed, kAccessDenied);
}

DirectoryLock DirectoryLock::Make(std::string_view dos_path, std::string_view stamp_name,
                                  std::string_view stamp_text) {
  const ResolvedPath resolved = ResolvePath(dos_path);
  if (resolved.error != 0) {
    return DirectoryLock(LockOutcome::kFailed,
                         resolved.error == kFileNotFound ? kPathNotFound : resolved.error);
  }
  if (resolved.exists) return DirectoryLock(LockOutcome::kTaken, 0);
  fs::path place = resolved.host;
  if (place.filename().empty()) place = place.parent_path();  // "DIR\" names DIR
  if (!place.has_relative_path()) return DirectoryLock(LockOutcome::kFailed, kAccessDenied);
  const std::string name = place.filename().string();

  Descriptor parent(open(place.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!parent.ok()) return DirectoryLock(LockOutcome::kFailed, ErrnoToDos(errno));
  RemoveLeftoverPrivateDirectories(parent.get(), place.parent_path());

  std::string private_name;
  for (int attempt = 0;; ++attempt) {
    private_name = PrivateName();
    if (mkdirat(parent.get(), private_name.c_str(), 0777) == 0) break;
    if (errno != EEXIST || attempt == 50) {
      return DirectoryLock(LockOutcome::kFailed, ErrnoToDos(errno));
    }
  }
  Descriptor dir(OpenDirectoryAt(parent.get(), private_name.c_str()));
  int error = 0;
  if (!dir.ok()) {
    error = ErrnoToDos(errno);
    unlinkat(parent.get(), private_name.c_str(), AT_REMOVEDIR);
    return DirectoryLock(LockOutcome::kFailed, error);
  }
  const std::optional<DirectoryIdentity> made = IdentityOfFd(dir.get());
  if (LockNow(dir.get(), error) != LockOutcome::kLocked || !made ||
      (error = WriteStamp(dir.get(), stamp_name, stamp_text)) != kOk) {
    RemoveOwnNewDirectory(parent.get(), private_name, dir.get(), stamp_name);
    return DirectoryLock(LockOutcome::kFailed, error != kOk ? error : kAccessDenied);
  }

  if (renameat2(parent.get(), private_name.c_str(), parent.get(), name.c_str(), RENAME_NOREPLACE) ==
      0) {
    DirectoryLock lock(LockOutcome::kLocked, 0);
    lock.fd_ = dir.release();
    lock.identity_ = *made;
    return lock;
  }
  const int rename_errno = errno;
  RemoveOwnNewDirectory(parent.get(), private_name, dir.get(), stamp_name);
  if (rename_errno == EEXIST) return DirectoryLock(LockOutcome::kTaken, 0);
  if (rename_errno != EINVAL && rename_errno != ENOSYS && rename_errno != EOPNOTSUPP) {
    return DirectoryLock(LockOutcome::kFailed, ErrnoToDos(rename_errno));
  }

  // No rename without replacing here: made in place and locked at once.
  if (mkdirat(parent.get(), name.c_str(), 0777) != 0) {
    return errno == EEXIST ? DirectoryLock(LockOutcome::kTaken, 0)
                           : DirectoryLock(LockOutcome::kFailed, ErrnoToDos(errno));
  }
  Descriptor in_place(OpenDirectoryAt(parent.get(), name.c_str()));
  if (!in_place.ok()) return DirectoryLock(LockOutcome::kTaken, 0);
  const std::optional<DirectoryIdentity> placed = IdentityOfFd(in_place.get());
  // Another program that met it empty and unlocked has it now (or took it away): not ours.
  if (LockNow(in_place.get(), error) != LockOutcome::kLocked || !placed ||
      IdentityAt(parent.get(), name.c_str()) != placed) {
    return DirectoryLock(LockOutcome::kTaken, 0);
  }
  if ((error = WriteStamp(in_place.get(), stamp_name, stamp_text)) != kOk) {
    RemoveOwnNewDirectory(parent.get(), name, in_place.get(), stamp_name);
    return DirectoryLock(LockOutcome::kFailed, error);
  }
  DirectoryLock lock(LockOutcome::kLocked, 0);
  lock.fd_ = in_place.release();
  lock.identity_ = *placed;
  return lock;
}

}  // namespace dos
