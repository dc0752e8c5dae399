/*
 * Finds an entry's description lines in ProDoor's list, and builds a whole entry as lines ending
 * in its closing empty line.
 */
#include "descfiles/door_list.h"

#include "descfiles/bar_line.h"

namespace descfiles {

DoorEntryBlock DoorEntryAt(const std::vector<std::string>& lines, std::size_t name_line) {
  DoorEntryBlock block;
  block.first = name_line + 1;
  block.end = block.first;
  while (block.end < lines.size() && IsBarLine(lines[block.end])) ++block.end;
  block.closed = block.end < lines.size() && lines[block.end].empty();
  return block;
}

std::vector<std::string> DoorEntryLines(std::string_view name_line,
                                        const std::vector<std::string>& texts) {
  std::vector<std::string> lines;
  lines.reserve(texts.size() + 2);
  lines.emplace_back(name_line);
  for (const std::string& text : texts) lines.push_back(BarLine(text));
  lines.emplace_back();
  return lines;
}

}  // namespace descfiles
