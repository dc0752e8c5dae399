// svalid: checks a configuration file of sift and reports to SVALID.RPT.
#include <iostream>
#include <string>

#include "tools/svalid.h"

int main(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  const tools::SvalidOutcome outcome = tools::RunSvalid(tail);
  if (!outcome.message.empty()) std::cerr << outcome.message << '\n';
  return outcome.exit_code;
}
