// upmacro: converts a message template to the current macro codes.
#include <iostream>
#include <string>

#include "tools/upmacro.h"

int main(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  const tools::UpmacroOutcome outcome = tools::RunUpmacro(tail);
  if (!outcome.message.empty()) std::cerr << outcome.message << '\n';
  return outcome.exit_code;
}
