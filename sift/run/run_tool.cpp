#include "sift/run/run_tool.h"

#include "dosservices/process.h"
#include "sift/run/step_codes.h"
#include "sift/run/upload_run.h"

namespace sift {

std::string ToolCommandLine(std::string_view runner, std::string_view tool_path,
                            std::string_view arguments) {
  std::string command(runner);
  command += ' ';
  command += tool_path;
  command += ' ';
  command += arguments;
  return command;
}

int RunTool(UploadRun& run, std::string_view tool_path, std::string_view arguments) {
  const int stage_step = run.step_code;
  run.step_code = step::kRunTool;
  run.tool.path = tool_path;
  run.tool.arguments = arguments;
  const int result = dos::RunProgram(ToolCommandLine(run.config.sshellpath, tool_path, arguments));
  run.tool.result = static_cast<std::int16_t>(result);
  run.step_code = stage_step;
  return run.tool.result;
}

}  // namespace sift
