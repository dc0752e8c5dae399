// ExitCode: how a run of the GIF tester ends, as the board reads it from the exit status.
//
//   exit code  meaning
//    0         passed (or /S) and the description step, if any, succeeded
//    1         invalid header or invalid image
//    5         nothing to do, no file name, or no such file
//   10         passed, but the picture has been through GIFLITE
//   20         below the minimum resolution
//   25         a duplicate of a picture in the upload log
//   40         no description file, or no description in it
//  255         the usage screen or the "CRC" command
//
// A run that breaks off on an unexpected error (out of memory) ends with 1 as well: the board
// then keeps the picture from being posted as it would an invalid one.
#pragma once

namespace pixspec {

enum class ExitCode : int {
  kPassed = 0,
  kInvalidPicture = 1,
  kRunError = 1,
  kNothingToTest = 5,
  kGifLite = 10,
  kBelowMinimum = 20,
  kDuplicate = 25,
  kNoDescription = 40,
  kUsage = 255,
};

// ExitStatus: the number the process exits with.
constexpr int ExitStatus(ExitCode code) {
  return static_cast<int>(code);
}

}  // namespace pixspec
