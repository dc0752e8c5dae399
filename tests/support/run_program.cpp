#include "support/run_program.h"

#include <chrono>

#include "dosservices/process.h"
#include "support/testenv.h"

namespace testing_support {

ProgramRun RunBuiltProgram(std::string_view program, const std::vector<std::string>& args,
                           const std::filesystem::path& working_directory,
                           const std::filesystem::path& output_path) {
  std::vector<std::string> argv = {BinPath(program).string()};
  argv.insert(argv.end(), args.begin(), args.end());
  dos::HostRunOptions options;
  options.working_directory = working_directory;
  options.stdout_path = output_path;
  const auto start = std::chrono::steady_clock::now();
  ProgramRun run;
  run.exit_code = dos::RunHostProgram(argv, options);
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.output = ReadFile(output_path);
  return run;
}

}  // namespace testing_support
