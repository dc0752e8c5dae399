#include "sift/run/run_tool.h"

#include <algorithm>

#include "dosservices/process.h"
#include "dosservices/program_check.h"
#include "dosservices/tool_report.h"
#include "sift/errors/run_abort.h"
#include "sift/run/step_codes.h"
#include "sift/run/upload_run.h"

namespace sift {
namespace {

// "KEY PATH (HOST): error" for a program that cannot be started.
std::string StartProblem(std::string_view key, std::string_view path) {
  const dos::ProgramCheck check = dos::CheckProgram(path);
  std::string text = std::string(key) + " " + std::string(path);
  if (!check.host_path.empty()) text += " (" + check.host_path + ")";
  text += ": " + (check.startable ? std::string("cannot be started") : check.error_text);
  return text;
}

// The program a start failure is about: the runner, or the tool the runner could not start;
// empty for the other faults.
std::string StartFailurePath(const UploadRun& run, std::string_view tool_path, int result) {
  if (result < 0) return run.config.sshellpath.substr(0, run.config.sshellpath.find(' '));
  if (result >= dos::kFaultCannotStart && result < dos::kFaultCannotStart + 32) {
    return std::string(tool_path);
  }
  return {};
}

void KeepFindings(UploadRun& run, const dos::ToolReport& report) {
  for (const std::string& name : report.viruses) {
    if (std::ranges::find(run.outcome.virus_names, name) == run.outcome.virus_names.end()) {
      run.outcome.virus_names.push_back(name);
    }
  }
  if (!report.duplicates.empty()) run.outcome.duplicate_match = report.duplicates.front();
}

}  // namespace

std::string ToolCommandLine(std::string_view runner, std::string_view tool_path,
                            std::string_view arguments) {
  std::string command(runner);
  command += ' ';
  command += tool_path;
  command += ' ';
  command += arguments;
  return command;
}

std::string ToolFaultCause(const UploadRun& run, std::string_view tool_path, int result,
                           const std::vector<std::string>& faults) {
  std::string_view key = ProgramKey(run.config, tool_path);
  if (key.empty()) key = "program";
  std::string cause;
  if (result < 0) {
    cause = StartProblem("sshellpath=", run.config.sshellpath);
  } else if (result >= dos::kFaultCannotStart && result < dos::kFaultCannotStart + 32) {
    cause = StartProblem(key, tool_path);
  } else {
    cause = std::string(key) + " " + std::string(tool_path) + ": " +
            std::string(dos::ToolFaultMeaning(result)) + " (exit " + std::to_string(result) + ")";
  }
  for (const std::string& fault : faults) cause += "; " + fault;
  return cause;
}

int RunTool(UploadRun& run, std::string_view tool_path, std::string_view arguments) {
  const int stage_step = run.step_code;
  run.step_code = step::kRunTool;
  run.tool.path = tool_path;
  run.tool.arguments = arguments;
  run.tool_report.Open();
  run.tool_report.Take();  // what an earlier tool left is not this one's
  const std::string command = ToolCommandLine(run.config.sshellpath, tool_path, arguments);
  // A runner the start-up check found starts its command line with its path (never a blank), so
  // what follows the first blank is what it gets.
  const int result =
      run.places.runner_host.empty()
          ? dos::RunProgram(command)
          : dos::RunProgramAt(run.places.runner_host,
                              std::string_view(command).substr(command.find(' ') + 1));
  run.tool.result = static_cast<std::int16_t>(result);
  const dos::ToolReport report = run.tool_report.Take();
  run.tool.faults = report.faults;
  run.step_code = stage_step;
  KeepFindings(run, report);
  if (dos::IsToolFault(result))
    throw CouldNotTest(ToolFaultCause(run, tool_path, result, report.faults),
                       StartFailurePath(run, tool_path, result));
  return run.tool.result;
}

}  // namespace sift
