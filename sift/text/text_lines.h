// sift's text files as lists of lines: a file that cannot be read, or a line past the end, is
// the runtime error that ends the stage. Where a line ends: dosservices/text_lines.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sift {

// ReadTextLines: the lines of a DOS-named regular text file; a file that cannot be read (a FIFO
// or device included) ends the stage with its runtime error (53 when it is missing).
std::vector<std::string> ReadTextLines(std::string_view dos_name);

// LineAt: line `number` (1-based) of a list; a line beyond the end is runtime error 62 (input
// past end of file), as reading on past the end of the file is.
const std::string& LineAt(const std::vector<std::string>& lines, std::size_t number);

// DosTextLine: the text followed by CR LF, the line end of every text file sift writes.
std::string DosTextLine(std::string_view text);

}  // namespace sift
