// RunTool: starts an outside program through the configured runner (sshellpath=) and keeps its
// exit code.
//
// The command line is sshellpath= + " " + tool path + " " + tool arguments, plainly joined
// (most argument texts begin with a blank). It is run without a shell; the result is the exit
// code 0-255, or negative when the runner could not be started.
//
// A tool that could not do its job (the runner or the program cannot start, or an exit code of
// the range in dosservices/tool_report.h) is no verdict on the upload: RunTool then ends the run
// with CouldNotTest, naming the key, the program, and what the tool reported, before any stage
// reads the code. What the tools report besides (virus names, the file a duplicate matched)
// goes into the run's test outcome.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sift {

struct UploadRun;

// The tool run record: the last tool's path, arguments and result.
struct ToolRun {
  std::string path;
  std::string arguments;
  std::int16_t result = 0;
  std::vector<std::string> faults;  // the last tool's "fault:" report lines
};

// ToolFaultCause: the cause of a tool's fault as the log names it, e.g.
// "scanpath= C:\SIFT\BIN\DOS-SCAN: the scanner has no virus database (exit 207); dos-scan: ...".
std::string ToolFaultCause(const UploadRun& run, std::string_view tool_path, int result,
                           const std::vector<std::string>& faults);

// ToolCommandLine: the runner's command line for a tool path and its arguments.
std::string ToolCommandLine(std::string_view runner, std::string_view tool_path,
                            std::string_view arguments);

// RunTool: runs the tool through the runner with step code 3700 while it runs (the stage's code
// is put back afterwards) and stores path, arguments and result in the run; the result.
int RunTool(UploadRun& run, std::string_view tool_path, std::string_view arguments);

}  // namespace sift
