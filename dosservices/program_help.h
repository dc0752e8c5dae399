// AnswerHelpOrVersion: the --help and --version answers every program of the suite gives.
//
// A program answers "--help" with its usage text and "--version" with "<program> <version>",
// both on standard output with exit code 0, but only when the word is its sole argument (in any
// letter case). DOS programs took their arguments literally, so "--help" among other arguments
// stays a name: `dos-delf --help X` deletes a file called --help, `dos-delf --help` never does.
//
//   command line            answer
//   prog --help             the usage text, exit 0
//   prog --VERSION          "prog 2.0\n", exit 0
//   prog --help X           nothing: the program runs with "--help" as a name
#pragma once

#include <optional>
#include <string_view>

namespace dos {

struct ProgramHelp {
  std::string_view program;  // the name that --version prints
  std::string_view usage;    // what --help prints, byte for byte
  std::string_view version;  // "2.0"
};

// AnswerHelpOrVersion: the exit code (0) when argv[1] is the sole argument and is "--help" or
// "--version", after printing the answer; nothing otherwise, with nothing printed.
std::optional<int> AnswerHelpOrVersion(int argc, const char* const* argv, const ProgramHelp& help);

}  // namespace dos
