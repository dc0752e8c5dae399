#include "dosservices/doserror.h"

#include <array>
#include <cerrno>

namespace dos {

namespace {

// Each DOS code with the host errors that stand for it; the first one listed is what the code
// turns back into. A host error listed twice belongs to its first row.
struct ErrorRow {
  DosError dos;
  std::array<int, 6> host_errnos;  // 0 ends the list
};

constexpr ErrorRow kErrorRows[] = {
    {kFileNotFound, {ENOENT}},
    {kPathNotFound, {ENOENT, ENOTDIR, ENAMETOOLONG, ELOOP}},
    {kTooManyOpenFiles, {EMFILE, ENFILE}},
    {kAccessDenied, {EACCES, EPERM, EISDIR, EEXIST, ENOTEMPTY, EBUSY}},
    {kInvalidHandle, {EBADF}},
    {kOutOfMemory, {ENOMEM, E2BIG}},
    {kBadFormat, {ENOEXEC, ELIBBAD}},
    {kNotSameDevice, {EXDEV}},
    {kWriteProtected, {EROFS}},
    {kDriveNotReady, {ENXIO, ENODEV, ENOMEDIUM}},
    {kSharingViolation, {ETXTBSY}},
    {kLockViolation, {EAGAIN}},
    {kDiskFull, {ENOSPC, EDQUOT, EFBIG}},
    {kFileExists, {EEXIST}},
    {kGeneralFailure, {EIO}},
};

}  // namespace

int ErrnoToDos(int host_errno) {
  if (host_errno == 0) return kOk;
  for (const ErrorRow& row : kErrorRows) {
    for (const int listed : row.host_errnos) {
      if (listed == 0) break;
      if (listed == host_errno) return row.dos;
    }
  }
  return kGeneralFailure;
}

int DosToErrno(int dos_error) {
  if (dos_error == kOk) return 0;
  for (const ErrorRow& row : kErrorRows) {
    if (row.dos == dos_error) return row.host_errnos.front();
  }
  return EIO;
}

}  // namespace dos
