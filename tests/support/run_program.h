// Running a program (one of build/bin, or a real tool on PATH) as a child process and catching
// what it prints.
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
// the test's own (set it with ScopedEnv), with the "NAME=VALUE" entries of `environment` in
// place of its own (these leave the test's environment alone, so runs may overlap).
ProgramRun RunBuiltProgram(std::string_view program, const std::vector<std::string>& args,
                           const std::filesystem::path& working_directory,
                           const std::filesystem::path& output_path,
                           const std::vector<std::string>& environment = {});

struct CaughtRun {
  int exit_code = -1;
  std::string output;  // standard output and error together, raw bytes
};

// RunCatching: runs a host program (argv[0] a path, or a name looked up on PATH) in
// `working_directory` (empty: the current one); its standard output and error go together to
// `output_path` (overwritten), are read back, and the file is removed.
CaughtRun RunCatching(const std::filesystem::path& working_directory,
                      const std::vector<std::string>& argv,
                      const std::filesystem::path& output_path);

// RunTool: runs a real tool (looked up on PATH) in `working_directory`, its output dropped;
// its exit code.
int RunTool(const std::filesystem::path& working_directory, const std::vector<std::string>& argv);

// RunToolChecked: runs a real tool in `working_directory` (its output caught in tool.out
// there); the test fails, showing that output, when the tool does not exit with 0.
void RunToolChecked(const std::filesystem::path& working_directory,
                    const std::vector<std::string>& argv);

}  // namespace testing_support
