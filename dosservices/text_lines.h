// DOS text files as lists of lines, for every reader of the board's text files.
//
// A line ends at CR LF, at a lone LF (a file edited on Linux) or at a lone CR; the byte 26
// (Ctrl-Z) ends the text, as DOS text files do. A last line without a line end still counts; a
// line end at the very end of the text adds no empty line. Every other byte, NUL and CP437
// included, stays in the line: lines are taken whole, never trimmed.
//
//   "A\r\nB\r\n"   -> {"A", "B"}
//   "A\nB"         -> {"A", "B"}
//   "A\r\n\r\nB"   -> {"A", "", "B"}
//   "A\x1aB"       -> {"A"}
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dos {

// SplitTextLines: the lines of DOS text bytes as described above.
std::vector<std::string> SplitTextLines(std::string_view bytes);

// JoinTextLines: the lines as DOS text, each ended by CR LF.
std::string JoinTextLines(const std::vector<std::string>& lines);

}  // namespace dos
