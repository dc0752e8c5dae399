// DirectoryLock: one program at a time in a directory, for as long as it works there.
//
// The lock is the host's whole-file lock (flock) taken, without waiting, on a close-on-exec
// descriptor of the directory itself. It lasts while the object lives, or until Release. The
// kernel drops it when the process ends in any way (SIGKILL too), and no child program inherits
// it, so a directory whose lock can be taken is a leftover of a program that is gone; one whose
// lock cannot be taken is in use by a live process (on this machine or, through the file
// system's own locking, another one sharing it).
//
// Take locks the real directory (not a link) that a DOS path names, and holds it only while the
// name still leads to that very directory after the lock is taken (a directory removed or
// replaced meanwhile is retried a few times, then reported as it is found).
//
// Make creates a new directory whose name no other program can see before it is locked and
// stamped: it is made under a private name beside its place ("<parent>\.~SIFTNEW-<pid>-<n>"),
// locked, given the stamp file, and then moved into place with a rename that never replaces an
// existing entry (renameat2 RENAME_NOREPLACE). When anything already has the name, nothing is
// made and the outcome is kTaken. Private names left by a killed Make (their lock can be taken)
// are removed by the next Make in that parent. On a file system that cannot rename without
// replacing (some network file systems), the directory is made in place and locked at once; in
// that instant another program may meet it empty and unlocked.
//
// Neither ever waits for a lock, follows a symbolic link in the last component, or touches what
// the directory holds. Removing a locked directory is the holder's business (RemoveTree, while
// the lock is held, then Release).
#pragma once

#include <string_view>

#include "dosservices/directory_info.h"

namespace dos {

enum class LockOutcome {
  kLocked,        // the lock is this object's
  kInUse,         // a live process holds the directory's lock
  kTaken,         // Make: something already has the name; nothing was made
  kMissing,       // Take: nothing has the name
  kNotDirectory,  // Take: a file, a symbolic link or a device has the name
  kFailed,        // the host refused; error() says why
};

class DirectoryLock {
 public:
  DirectoryLock() = default;
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  DirectoryLock(DirectoryLock&& other) noexcept;
  DirectoryLock& operator=(DirectoryLock&& other) noexcept;
  ~DirectoryLock();

  // Take: the lock of the existing directory that a DOS path names.
  static DirectoryLock Take(std::string_view dos_path);

  // Make: a new directory at a DOS path, locked, holding the regular file `stamp_name` with
  // `stamp_text`, as described above.
  static DirectoryLock Make(std::string_view dos_path, std::string_view stamp_name,
                            std::string_view stamp_text);

  LockOutcome outcome() const { return outcome_; }
  int error() const { return error_; }  // a DOS error number for kFailed, else 0
  bool locked() const { return fd_ >= 0; }
  // The locked directory; while the lock is held no other directory can get this identity.
  const DirectoryIdentity& identity() const { return identity_; }

  // Release: gives the lock up now (the destructor does the same).
  void Release();

 private:
  DirectoryLock(LockOutcome outcome, int error) : outcome_(outcome), error_(error) {}

  int fd_ = -1;
  LockOutcome outcome_ = LockOutcome::kMissing;
  int error_ = 0;
  DirectoryIdentity identity_;
};

}  // namespace dos
