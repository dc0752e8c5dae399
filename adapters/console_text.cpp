/*
 * Blanks control characters in text before it reaches the console, and writes tool output to
 * standard output, flushing at once.
 */
#include "adapters/console_text.h"

#include <cstdio>

#include "dosservices/control_characters.h"

namespace adapters {

std::string Printable(std::string_view text) {
  return dos::BlankControlCharacters(text, dos::kLayoutControls);
}

void EchoToolOutput(std::string_view text) {
  const std::string shown = Printable(text);
  std::fwrite(shown.data(), 1, shown.size(), stdout);
  std::fflush(stdout);
}

}  // namespace adapters
