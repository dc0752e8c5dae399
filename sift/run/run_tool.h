// RunTool: starts an outside program through the configured runner (sshellpath=) and keeps its
// exit code.
//
// The command line is sshellpath= + " " + tool path + " " + tool arguments, plainly joined
// (most argument texts begin with a blank). It is run without a shell; the result is the exit
// code 0-255, or negative when the runner could not be started.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sift {

struct UploadRun;

// The tool run record: the last tool's path, arguments and result.
struct ToolRun {
  std::string path;
  std::string arguments;
  std::int16_t result = 0;
};

// ToolCommandLine: the runner's command line for a tool path and its arguments.
std::string ToolCommandLine(std::string_view runner, std::string_view tool_path,
                            std::string_view arguments);

// RunTool: runs the tool through the runner with step code 3700 while it runs (the stage's code
// is put back afterwards) and stores path, arguments and result in the run; the result.
int RunTool(UploadRun& run, std::string_view tool_path, std::string_view arguments);

}  // namespace sift
