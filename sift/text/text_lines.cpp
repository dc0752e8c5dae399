#include "sift/text/text_lines.h"

#include "dosservices/dosfile.h"
#include "dosservices/text_lines.h"
#include "sift/errors/run_abort.h"
#include "sift/errors/runtime_errors.h"

namespace sift {

std::vector<std::string> ReadTextLines(std::string_view dos_name) {
  // A FIFO or device in a text file's place is refused at once instead of blocking the run.
  dos::ReadFileResult file = dos::ReadWholeFile(dos_name, dos::DosFile::Kind::kRegularOnly);
  ThrowIfFileError(file.error, dos_name);
  return dos::SplitTextLines(file.bytes);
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
