/*
 * Splits DOS text bytes into lines, and joins lines back with CR LF.
 */
#include "dosservices/text_lines.h"

namespace dos {

std::vector<std::string> SplitTextLines(std::string_view bytes) {
  if (const auto eof = bytes.find('\x1a'); eof != std::string_view::npos) {
    bytes = bytes.substr(0, eof);
  }
  std::vector<std::string> lines;
  std::string line;
  // open_line is true while bytes follow the last line end. A trailing line end therefore adds no
  // empty line, but an unterminated last line is kept.
  bool open_line = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      open_line = false;
      // CR LF is one line end, but LF CR is two: "A\n\rB" gives {"A", "", "B"}.
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      continue;
    }
    line.push_back(c);
    open_line = true;
  }
  if (open_line) lines.push_back(std::move(line));
  return lines;
}

std::string JoinTextLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

}  // namespace dos
