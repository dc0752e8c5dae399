// DOS text files as lists of lines.
//
// A line ends at CR LF, at a lone LF (a file edited on Linux) or at a lone CR; the byte 26
// (Ctrl-Z) ends the text, as DOS text files do. A last line without a line end still counts; a
// line end at the very end of the text adds no empty line. Every other byte, NUL and CP437
// included, stays in the line.
//
//   "A\r\nB\r\n"   -> {"A", "B"}
//   "A\nB"         -> {"A", "B"}
//   "A\r\n\r\nB"   -> {"A", "", "B"}
//   "A\x1aB"       -> {"A"}
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sift {

// SplitTextLines: the lines of DOS text bytes as described above.
std::vector<std::string> SplitTextLines(std::string_view bytes);

// ReadTextLines: the lines of a DOS-named regular text file; a file that cannot be read (a FIFO
// or device included) ends the stage with its runtime error (53 when it is missing).
std::vector<std::string> ReadTextLines(std::string_view dos_name);

// LineAt: line `number` (1-based) of a list; a line beyond the end is runtime error 62 (input
// past end of file), as reading on past the end of the file is.
const std::string& LineAt(const std::vector<std::string>& lines, std::size_t number);

// DosTextLine: the text followed by CR LF, the line end of every text file sift writes.
std::string DosTextLine(std::string_view text);

}  // namespace sift
