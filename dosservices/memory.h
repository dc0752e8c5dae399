// The running program's own memory figures, for the sysop's memory display.
#pragma once

#include <cstdint>

namespace dos {

struct MemoryFigures {
  std::uint64_t resident_bytes = 0;  // pages of the program held in memory
  std::uint64_t data_bytes = 0;      // its data and heap segment
};

// ProgramMemory: the figures of the running program; zeros when the host cannot tell.
MemoryFigures ProgramMemory();

}  // namespace dos
