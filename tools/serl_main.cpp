// serl: runs one program and ends with that program's exit code.
#include <string>
#include <vector>

#include "tools/serl.h"

int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return tools::RunSerl(arguments);
}
