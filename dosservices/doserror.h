// DOS error codes: the one currency of failure for the file family.
//
// Error rule for every service of this folder: a DOS-style service returns 0 for success or
// one of these DOS error numbers; it never throws, never prompts and never aborts the process.
// Host errors (errno) become DOS codes in exactly one place, ErrnoToDos(); DosToErrno() turns a
// code back for a host message, from the same table.
#pragma once

namespace dos {

enum DosError : int {
  kOk = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,  // also an unmapped drive letter
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,  // also: rename onto an existing name, directory given as a file
  kInvalidHandle = 6,
  kOutOfMemory = 8,
  kBadFormat = 11,
  kNotSameDevice = 17,  // a move between two host file systems
  kNoMoreFiles = 18,
  kWriteProtected = 19,
  kDriveNotReady = 21,
  kGeneralFailure = 31,
  kSharingViolation = 32,
  kLockViolation = 33,
  kDiskFull = 39,
  kFileExists = 80,
};

// ErrnoToDos: the DOS error number that stands for a host errno value.
int ErrnoToDos(int host_errno);

// DosToErrno: the host errno value that a DOS error number stands for (EIO for one without a
// host counterpart), e.g. for strerror() in a log that a Linux sysop reads.
int DosToErrno(int dos_error);

}  // namespace dos
