// The test of the picture in a run: the walk and its report, the checksum, the duplicate search
// in the upload log and the log record, and the exit code they give.
#pragma once

#include "pixspec/console_output.h"
#include "pixspec/exit_code.h"
#include "pixspec/gif_walk.h"
#include "pixspec/options.h"

namespace pixspec {

struct PictureTest {
  GifFacts facts;
  bool below_minimum = false;
  bool duplicate = false;  // a valid picture whose checksum the upload log already holds (/D)
  ExitCode exit_code = ExitCode::kPassed;

  // Refused: what /E erases: an invalid picture, one below the minimum, or a duplicate.
  bool Refused() const {
    return facts.result == GifResult::kInvalidHeader || facts.result == GifResult::kInvalidImage ||
           below_minimum || duplicate;
  }

  // GoesOn: the description step follows (a pass, also one through GIFLITE).
  bool GoesOn() const { return exit_code == ExitCode::kPassed || exit_code == ExitCode::kGifLite; }
};

// TestPicture: tests options.gif_name and logs it (/L:); a picture that cannot be opened as a
// regular file ends with kNothingToTest. Later rules of the exit code replace earlier ones:
// GIFLITE 10, invalid 1, below the minimum 20, a duplicate 25.
PictureTest TestPicture(const TesterOptions& options, ConsoleOutput& out);

}  // namespace pixspec
