// Runtime error numbers of sift and the one place where host failures become them.
//
// The error report prints the number of the runtime error that ended the run ("Error 53 has
// occured!"); 0 stands for a stage's own jump. Every DOS error code of the host layer, and every
// standard exception that escapes a stage, is turned into one of these numbers here and nowhere
// else.
#pragma once

#include <exception>
#include <string_view>

namespace sift {

enum RuntimeError : int {
  kStageJump = 0,  // a stage's own jump, not a runtime error
  kIllegalFunctionCall = 5,
  kOverflow = 6,
  kOutOfMemory = 7,
  kSubscriptOutOfRange = 9,
  kDivisionByZero = 11,
  kTypeMismatch = 13,
  kOutOfStringSpace = 14,
  kBadFileNameOrNumber = 52,
  kFileNotFound = 53,
  kBadFileMode = 54,
  kFileAlreadyOpen = 55,
  kDeviceIoError = 57,
  kFileAlreadyExists = 58,
  kDiskFull = 61,
  kInputPastEnd = 62,
  kBadRecordNumber = 63,
  kBadFileName = 64,
  kTooManyFiles = 67,
  kDeviceUnavailable = 68,
  kPermissionDenied = 70,
  kDiskNotReady = 71,
  kDiskMediaError = 72,
  kPathFileAccessError = 75,
  kPathNotFound = 76,
};

// RuntimeErrorForDos: the runtime error that a failed DOS service (a DOS error code) raises.
int RuntimeErrorForDos(int dos_error);

// RuntimeErrorForException: the runtime error for a standard exception that escaped a stage.
int RuntimeErrorForException(const std::exception& error);

// ThrowIfDosError: nothing for 0; otherwise ends the stage with the mapped runtime error.
void ThrowIfDosError(int dos_error);

// ThrowIfFileError: as ThrowIfDosError, naming the file for the error report and the log.
void ThrowIfFileError(int dos_error, std::string_view dos_path);

}  // namespace sift
