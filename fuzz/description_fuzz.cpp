// libFuzzer target for the description text rules: any caller-typed text, at any position and
// resolution, must be cleaned, wrapped and given its resolution without crashing or hanging.
//
// Input: one control byte (position, private mark), the resolution up to the first 0x01 byte,
// then description lines separated by 0xFF as in a ProDoor description line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "pixspec/description_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 4096) return 0;
  const std::uint8_t control = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t cut = rest.find('\x01');
  std::string resolution(rest.substr(0, std::min<std::size_t>(cut, 16)));
  rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);

  pixspec::DescriptionLines lines;
  int count = 0;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\xFF');
    pixspec::AddOverflowLine(lines, count, rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  bool make_private = (control & 0x10) != 0;
  pixspec::InsertResolution(lines, resolution,
                            static_cast<pixspec::ResolutionPosition>(control & 0x07), make_private);
  // Every line but the last is wrapped to 46 columns at most (a 46-character line stays).
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i].size() > 46) std::abort();
  }

  // WrapTail leaves a short line alone and cuts a long one to the width.
  const std::size_t width = control;
  const std::string before(reinterpret_cast<const char*>(data), size);
  std::string line = before;
  const std::string tail = pixspec::WrapTail(line, width);
  if (before.size() <= width ? (!tail.empty() || line != before) : line.size() > width) {
    std::abort();
  }
  return 0;
}
