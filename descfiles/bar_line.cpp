/*
 * Builds, recognises and reads the "| " lines that carry one line of description text.
 */
#include "descfiles/bar_line.h"

#include <algorithm>

namespace descfiles {

namespace {

constexpr std::string_view kBar = "| ";

}  // namespace

std::string BarLine(std::string_view text) {
  std::string line(kBar);
  line += text;
  return line;
}

bool IsBarLine(std::string_view line) {
  return line.starts_with('|');
}

std::string_view BarLineText(std::string_view line) {
  // Clamping the start keeps substr in range: "|" alone gives "", and so does "|x", as two
  // characters are always dropped.
  return line.substr(std::min(kBar.size(), line.size()));
}

}  // namespace descfiles
