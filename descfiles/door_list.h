// ProDoor's list of uploads ($DOOR.NAM, and the description file of ProDoor 3.44 on): an entry
// is a name line, one "| " line per description line and an empty line that closes it.
//
//   D:\UPLOADS\FILE.ZIP        <- name line (index n)
//   | The description          <- description lines [n + 1, end)
//   |  and its second line
//                              <- closing empty line (index end)
//   D:\UPLOADS\NEXT.ZIP
//
// Only "|" lines belong to an entry: a line of any other kind right after them means the entry
// is not closed, so that rewriting it never takes the next upload's lines along.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace descfiles {

struct DoorEntryBlock {
  std::size_t first = 0;  // index of the first description line
  std::size_t end = 0;    // index just past the last description line
  bool closed = false;    // the line at `end` is the empty line that closes the entry
};

// DoorEntryAt: the description lines that follow the name line at index `name_line`.
DoorEntryBlock DoorEntryAt(const std::vector<std::string>& lines, std::size_t name_line);

// DoorEntryLines: an entry as lines: the name line, a "| " line per text, the empty line.
std::vector<std::string> DoorEntryLines(std::string_view name_line,
                                        const std::vector<std::string>& texts);

}  // namespace descfiles
