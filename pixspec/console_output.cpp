#include "pixspec/console_output.h"

#include <string>

#include "dosservices/console.h"

namespace pixspec {

ConsoleOutput::ConsoleOutput()
    : console_([](std::string_view text) { dos::ConsoleWrite(text); }),
      local_([](std::string_view text) { dos::LocalTerminalWrite(text); }) {}

void ConsoleOutput::ShowText(std::string_view text) {
  console_(text);
  channel_.Send(text);
}

void ConsoleOutput::ShowLocalLine(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  local_(line);
}

}  // namespace pixspec
