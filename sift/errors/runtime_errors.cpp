/*
 * Translates host failures into the runtime error numbers the error report prints: DOS error codes
 * through a switch, escaped standard exceptions by their type. The two ThrowIf helpers raise
 * RunAbort with the mapped number whenever the DOS code is non-zero.
 */
#include "sift/errors/runtime_errors.h"

#include <new>
#include <stdexcept>
#include <string>

#include "dosservices/doserror.h"
#include "sift/errors/run_abort.h"

namespace sift {

int RuntimeErrorForDos(int dos_error) {
  switch (dos_error) {
    case dos::kFileNotFound:
      return kFileNotFound;
    case dos::kPathNotFound:
      return kPathNotFound;
    case dos::kTooManyOpenFiles:
      return kTooManyFiles;
    case dos::kAccessDenied:
      return kPathFileAccessError;
    case dos::kInvalidHandle:
      return kBadFileNameOrNumber;
    case dos::kOutOfMemory:
      return kOutOfMemory;
    case dos::kBadFormat:
      return kBadFileName;
    // Shares 75 with access denied.
    case dos::kNotSameDevice:
      return kPathFileAccessError;
    case dos::kWriteProtected:
    case dos::kSharingViolation:
    case dos::kLockViolation:
      return kPermissionDenied;
    case dos::kDriveNotReady:
      return kDiskNotReady;
    case dos::kDiskFull:
      return kDiskFull;
    case dos::kFileExists:
      return kFileAlreadyExists;
    // General failure and every code not listed here become 57.
    case dos::kGeneralFailure:
    default:
      return kDeviceIoError;
  }
}

int RuntimeErrorForException(const std::exception& error) {
  // The casts test the dynamic type, so a subclass of a listed exception maps as its base does;
  // every other type becomes 5.
  if (dynamic_cast<const std::bad_alloc*>(&error)) return kOutOfMemory;
  if (dynamic_cast<const std::length_error*>(&error)) return kOutOfStringSpace;
  if (dynamic_cast<const std::out_of_range*>(&error)) return kSubscriptOutOfRange;
  if (dynamic_cast<const std::overflow_error*>(&error)) return kOverflow;
  return kIllegalFunctionCall;
}

void ThrowIfDosError(int dos_error) {
  if (dos_error != 0) AbortRun(RuntimeErrorForDos(dos_error));
}

void ThrowIfFileError(int dos_error, std::string_view dos_path) {
  // Keeps the raw DOS code beside the mapped number and the path.
  if (dos_error != 0)
    throw RunAbort(RuntimeErrorForDos(dos_error), std::string(dos_path), dos_error);
}

}  // namespace sift
