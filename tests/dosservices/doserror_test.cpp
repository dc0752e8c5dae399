#include "dosservices/doserror.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(DosErrorTest, HostErrorsBothWays) {
  struct Case {
    int host_errno;
    int dos_error;
    int back;  // what the DOS code turns back into
  } cases[] = {
      {0, dos::kOk, 0},
      {ENOENT, dos::kFileNotFound, ENOENT},
      // A missing directory on the way reads as "No such file or directory" too.
      {ENOTDIR, dos::kPathNotFound, ENOENT},
      {EMFILE, dos::kTooManyOpenFiles, EMFILE},
      // An existing name is access denied, as DOS reports a rename onto one.
      {EEXIST, dos::kAccessDenied, EACCES},
      {EBADF, dos::kInvalidHandle, EBADF},
      {E2BIG, dos::kOutOfMemory, ENOMEM},
      {ENOEXEC, dos::kBadFormat, ENOEXEC},
      {EXDEV, dos::kNotSameDevice, EXDEV},
      {EROFS, dos::kWriteProtected, EROFS},
      {ENODEV, dos::kDriveNotReady, ENXIO},
      {ETXTBSY, dos::kSharingViolation, ETXTBSY},
      {EAGAIN, dos::kLockViolation, EAGAIN},
      {EDQUOT, dos::kDiskFull, ENOSPC},
      {EIO, dos::kGeneralFailure, EIO},
      {EPROTO, dos::kGeneralFailure, EIO},  // anything unlisted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host_errno);
    EXPECT_EQ(dos::ErrnoToDos(c.host_errno), c.dos_error);
    EXPECT_EQ(dos::DosToErrno(c.dos_error), c.back);
  }
  EXPECT_EQ(dos::DosToErrno(dos::kFileExists), EEXIST);
  EXPECT_EQ(dos::DosToErrno(dos::kNoMoreFiles), EIO);
}

}  // namespace
