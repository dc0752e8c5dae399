#include "sift/text/text_lines.h"

#include "dosservices/dosfile.h"
#include "sift/errors/run_abort.h"
#include "sift/errors/runtime_errors.h"

namespace sift {

std::vector<std::string> SplitTextLines(std::string_view bytes) {
  if (const auto eof = bytes.find('\x1a'); eof != std::string_view::npos) {
    bytes = bytes.substr(0, eof);
  }
  std::vector<std::string> lines;
  std::string line;
  bool open_line = false;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(line));
      line.clear();
      open_line = false;
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      continue;
    }
    line.push_back(c);
    open_line = true;
  }
  if (open_line) lines.push_back(std::move(line));
  return lines;
}

std::vector<std::string> ReadTextLines(std::string_view dos_name) {
  // A FIFO or device in a text file's place is refused at once instead of blocking the run.
  dos::ReadFileResult file = dos::ReadWholeFile(dos_name, dos::DosFile::Kind::kRegularOnly);
  ThrowIfFileError(file.error, dos_name);
  return SplitTextLines(file.bytes);
}

const std::string& LineAt(const std::vector<std::string>& lines, std::size_t number) {
  if (number == 0 || number > lines.size()) AbortRun(kInputPastEnd);
  return lines[number - 1];
}

std::string DosTextLine(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  return line;
}

}  // namespace sift
