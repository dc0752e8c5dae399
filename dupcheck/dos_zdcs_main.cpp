// dos-zdcs: the board's duplicate checker (see command_line.h and upload_check.h).
#include <string>
#include <vector>

#include "dupcheck/command_line.h"

int main(int argc, char** argv) {
  return dupcheck::RunCommandLine(std::vector<std::string>(argv + 1, argv + argc));
}
