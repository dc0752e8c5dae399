#include "dosservices/memory.h"

#include <unistd.h>

#include <fstream>

namespace dos {

MemoryFigures ProgramMemory() {
  // statm: size resident shared text lib data dirty, in pages.
  std::ifstream statm("/proc/self/statm");
  std::uint64_t size = 0, resident = 0, shared = 0, text = 0, lib = 0, data = 0;
  if (!(statm >> size >> resident >> shared >> text >> lib >> data)) return {};
  const long page = sysconf(_SC_PAGESIZE);
  const std::uint64_t page_bytes = page > 0 ? static_cast<std::uint64_t>(page) : 4096;
  return MemoryFigures{resident * page_bytes, data * page_bytes};
}

}  // namespace dos
