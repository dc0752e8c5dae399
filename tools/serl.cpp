#include "tools/serl.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <optional>

#include "dosservices/console.h"
#include "dosservices/console_restore.h"
#include "dosservices/process.h"
#include "dosservices/tool_report.h"

namespace tools {

namespace {

// RunSfscr: runs the screen helper "sfscr" with the given arguments when PATH has it.
void RunSfscr(const std::vector<std::string>& arguments) {
  std::optional<std::filesystem::path> sfscr = dos::FindOnPath("sfscr");
  if (!sfscr) return;
  std::vector<std::string> argv{sfscr->string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  dos::HostRunOptions options;
  options.stdin_null = false;  // as under a command interpreter, it shares our console
  dos::RunHostProgram(argv, options);
}

std::string DosErrorText(int dos_error) {
  switch (dos_error) {
    case 2:
      return " (file not found)";
    case 3:
      return " (path not found)";
    case 5:
      return " (access denied)";
    case 8:
      return " (out of memory)";
    case 11:
      return " (bad format)";
    default:
      return "";
  }
}

}  // namespace

std::string SerlCommandTail(const std::vector<std::string>& arguments) {
  std::string tail;
  for (const std::string& argument : arguments) {
    if (!tail.empty()) tail += ' ';
    tail += argument;
  }
  std::size_t start = tail.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : tail.substr(start);
}

int RunSerl(const std::vector<std::string>& arguments) {
  std::string tail = SerlCommandTail(arguments);
  if (tail.empty()) return 0;

  RunSfscr({"4"});
  dos::StartProblem problem;
  const int result = dos::RunProgram(tail, &problem);
  // A start failure is the runner's fault code 220 + the DOS error (222 not found, ...), never a
  // code the program could have answered about the upload.
  const int dos_error = result < 0 ? result + 256 : 0;
  const int exit_code =
      result < 0 ? std::min(dos::kFaultCannotStart + dos_error, dos::kFaultKilled - 1) : result;
  RunSfscr({});
  dos::ConsoleWrite("\x1b[1;1H\x1b[?25l");  // cursor to row 1, column 1, and hidden
  // The hidden cursor is for the board that repaints its screen next; a sysop's shell on a
  // terminal would keep it hidden.
  dos::RestoreConsole();
  if (result < 0) {
    const std::string program = tail.substr(0, tail.find(' '));
    std::string why = "cannot run " + program;
    if (!problem.host_path.empty()) why += " (host path " + problem.host_path.string() + ")";
    why += ": DOS error " + std::to_string(dos_error) + DosErrorText(dos_error);
    if (problem.host_errno != 0) why += std::string(", ") + std::strerror(problem.host_errno);
    std::cerr << "serl: " << why << "\n";
    dos::WriteToolReport("fault", "serl: " + why);
  }
  return exit_code;
}

}  // namespace tools
