// PCBoard's upload description file (UPDESC): the first line is the upload's directory entry,
// name in columns 1-13, size in 16-21, date in 24-31, and the description from column 34;
// every further description line is 31 blanks and a "| " line, so its text starts in column 34
// too.
//
//   FILE.ZIP        12345  12-16-26 A fine utility
//                                 | its second line
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace descfiles {

inline constexpr std::size_t kUpdescPrefixLength = 33;  // name, size and date columns
inline constexpr std::size_t kUpdescIndent = 31;        // blanks in front of a "| " line

// UpdescLineText: a line's text from column 34 on ("" when the line is shorter).
std::string_view UpdescLineText(std::string_view line);

// UpdescMoreLine: a further line of the file: 31 blanks and the "| " line.
std::string UpdescMoreLine(std::string_view bar_line);

}  // namespace descfiles
