/*
 * Rebuilds the DOS command tail; an empty argument still adds its blank, so {"A", ""} gives "A ".
 */
#include "dosservices/command_tail.h"

namespace dos {

std::string CommandTail(int argc, const char* const* argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

}  // namespace dos
