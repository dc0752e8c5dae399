// pixspec: tests one GIF picture (see tester_run.h for the exit codes).
#include <exception>
#include <string>
#include <vector>

#include "dosservices/console.h"
#include "dosservices/console_restore.h"
#include "pixspec/console_output.h"
#include "pixspec/tester_run.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  int exit_code = 1;
  try {
    pixspec::ConsoleOutput out;
    exit_code = pixspec::RunTester(arguments, out);
  } catch (const std::exception& error) {
    // Nothing in a run throws on purpose; running out of memory is what remains.
    dos::LocalTerminalWrite(std::string("pixspec: ") + error.what() + "\r\n");
  }
  dos::RestoreConsole();
  return exit_code;
}
