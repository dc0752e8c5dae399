// Running a program of build/bin as a child process and capturing what it prints.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

struct ProgramRun {
  int exit_code = -1;
  std::string output;  // standard output, raw bytes
  double seconds = 0;  // how long the run took
};

// RunBuiltProgram: runs build/bin/<program> with the arguments in `working_directory`; its
// standard output goes to `output_path` (overwritten) and is read back. The environment is
// the test's own (set it with ScopedEnv).
ProgramRun RunBuiltProgram(std::string_view program, const std::vector<std::string>& args,
                           const std::filesystem::path& working_directory,
                           const std::filesystem::path& output_path);

}  // namespace testing_support
