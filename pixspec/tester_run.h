// One run of the GIF tester: the command line, the options from all their sources, the test of
// the picture, the description, erasing a refused picture (/E), and the exit code
// (exit_code.h).
#pragma once

#include <string>
#include <vector>

#include "pixspec/console_output.h"
#include "pixspec/exit_code.h"

namespace pixspec {

// RunTester: runs the tester on its command-line arguments.
ExitCode RunTester(const std::vector<std::string>& arguments, ConsoleOutput& out);

}  // namespace pixspec
