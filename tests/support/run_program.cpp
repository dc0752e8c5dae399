/*
 * Runs host programs as children through dos::RunHostProgram, each with a working directory and a
 * stdout file, then reads that file back. RunBuiltProgram puts the built binary's path first and
 * times the run; RunCatching merges stderr into the file and deletes it afterwards; RunTool
 * discards all output; RunToolChecked builds on RunCatching and fails the test on a nonzero exit.
 */
#include "support/run_program.h"

#include <gtest/gtest.h>

#include <chrono>

#include "dosservices/process.h"
#include "support/testenv.h"

namespace testing_support {

ProgramRun RunBuiltProgram(std::string_view program, const std::vector<std::string>& args,
                           const std::filesystem::path& working_directory,
                           const std::filesystem::path& output_path,
                           const std::vector<std::string>& environment) {
  std::vector<std::string> argv = {BinPath(program).string()};
  argv.insert(argv.end(), args.begin(), args.end());
  dos::HostRunOptions options;
  options.working_directory = working_directory;
  options.stdout_path = output_path;
  options.environment_overrides = environment;
  // The clock covers only RunHostProgram, not reading the output back.
  const auto start = std::chrono::steady_clock::now();
  ProgramRun run;
  run.exit_code = dos::RunHostProgram(argv, options);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Unlike RunCatching, the output file is left in place.
  run.output = ReadFile(output_path);
  return run;
}

CaughtRun RunCatching(const std::filesystem::path& working_directory,
                      const std::vector<std::string>& argv,
                      const std::filesystem::path& output_path) {
  dos::HostRunOptions options;
  options.working_directory = working_directory;
  options.stdout_path = output_path;
  options.stderr_to_stdout = true;
  CaughtRun run;
  run.exit_code = dos::RunHostProgram(argv, options);
  run.output = ReadFile(output_path);
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing.
  std::filesystem::remove(output_path, ec);
  return run;
}

int RunTool(const std::filesystem::path& working_directory, const std::vector<std::string>& argv) {
  dos::HostRunOptions options;
  options.working_directory = working_directory;
  options.stdout_path = "/dev/null";
  options.stderr_to_stdout = true;
  return dos::RunHostProgram(argv, options);
}

void RunToolChecked(const std::filesystem::path& working_directory,
                    const std::vector<std::string>& argv) {
  const CaughtRun run = RunCatching(working_directory, argv, working_directory / "tool.out");
  // ASSERT_EQ returns from this function only; the calling test goes on after a failure unless it
  // checks for a fatal failure.
  ASSERT_EQ(run.exit_code, 0) << argv.at(0) << ": " << run.output;
}

}  // namespace testing_support
