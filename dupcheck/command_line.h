// The checker's command line.
//
//   dos-zdcs UPLOAD-PATH UPLOAD     check an upload; add it to the index when it is posted
//   dos-zdcs PATH                   check a file without adding it
//   dos-zdcs --index DIR...         index the board's file areas
//   dos-zdcs --forget PATH...       remove files, or every file below a folder, from the index
//   dos-zdcs --stats                show the index's location and counts
//
// Option words and the word UPLOAD are matched without regard to case (the upload tester
// upper-cases its configuration). Paths are DOS paths.
#pragma once

#include <string>
#include <vector>

namespace dupcheck {

// RunCommandLine: runs the command the arguments (after the program name) give; the exit code.
int RunCommandLine(const std::vector<std::string>& args);

}  // namespace dupcheck
