#include "tools/serl.h"

#include <iostream>
#include <optional>

#include "dosservices/console.h"
#include "dosservices/console_restore.h"
#include "dosservices/process.h"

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
  const int result = dos::RunProgram(tail);
  const int exit_code = result & 0xFF;  // a start failure keeps its DOS error number
  RunSfscr({});
  dos::ConsoleWrite("\x1b[1;1H\x1b[?25l");  // cursor to row 1, column 1, and hidden
  // The hidden cursor is for the board that repaints its screen next; a sysop's shell on a
  // terminal would keep it hidden.
  dos::RestoreConsole();
  if (result < 0) {
    const std::string program = tail.substr(0, tail.find(' '));
    std::cerr << "serl: cannot run " << program << " (DOS error " << exit_code
              << (exit_code == 2   ? ": file not found"
                  : exit_code == 3 ? ": path not found"
                                   : "")
              << ")\n";
  }
  return exit_code;
}

}  // namespace tools
