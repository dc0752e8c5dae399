// DOS text files as lines: what the tools read from templates and configuration files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tools {

// SplitTextLines: the lines of a text; a line ends at CR LF or at a lone LF (a host editor's
// line end). Text after the last line end is a last line; every other byte is kept as it is.
std::vector<std::string> SplitTextLines(std::string_view text);

}  // namespace tools
