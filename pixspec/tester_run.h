// One run of the GIF tester: options, the test, checksum and log, the description, erasing,
// and the exit code.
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
#pragma once

#include <string>
#include <vector>

#include "pixspec/console_output.h"

namespace pixspec {

// RunTester: runs the tester on its command-line arguments and returns the exit code.
int RunTester(const std::vector<std::string>& arguments, ConsoleOutput& out);

}  // namespace pixspec
