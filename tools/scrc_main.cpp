// scrc: adds a file's CRC-32 to the CRC list of advertising files.
#include <string>

#include "tools/scrc.h"

int main(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tools::RunScrc(tail, tools::HostScrcConsole());
}
