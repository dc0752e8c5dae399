#include "pixspec/console_output.h"

#include <string>

#include "dosservices/console.h"

namespace pixspec {

ConsoleOutput::ConsoleOutput()
    : console_([](std::string_view text) { dos::ConsoleWrite(text); }),
      local_([](std::string_view text) { dos::LocalTerminalWrite(text); }),
      buffering_(Buffering::kHeld) {}

ConsoleOutput::~ConsoleOutput() {
  // The end of a run (also one ended by an exception) still shows what it printed.
  try {
    Flush();
  } catch (...) {
  }
}

void ConsoleOutput::ShowText(std::string_view text) {
  if (buffering_ == Buffering::kHeld) {
    held_.append(text);
  } else {
    console_(text);
  }
  channel_.Send(text);
}

void ConsoleOutput::ShowLocalLine(std::string_view text) {
  // The local line may be the same terminal as the console: what was shown before comes first.
  Flush();
  std::string line(text);
  line += "\r\n";
  local_(line);
}

void ConsoleOutput::Flush() {
  if (held_.empty()) return;
  console_(held_);
  held_.clear();
}

}  // namespace pixspec
