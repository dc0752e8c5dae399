#include "tools/replaces.h"

#include "dosservices/strlib.h"

namespace tools {

namespace {
bool IsBlankCode(char c) {
  return static_cast<unsigned char>(c) <= 32;
}
}  // namespace

ReplacesResult REPLACES(std::string& line, std::string_view old_text, std::string_view new_text) {
  const std::string probe = dos::TrimBlanks(old_text, 3);
  if (probe.empty() || dos::UpperCase(line).find(dos::UpperCase(probe)) == std::string::npos) {
    return {kReplacesNotFound, 0};
  }
  if (old_text == new_text) return {kReplacesSameText, 0};

  ReplacesResult result{kReplacesDone, 0};
  // Each search starts again at the front of the line. A new text that holds the old one would
  // make that loop forever, so then the search goes on behind the inserted text instead.
  const bool new_holds_old = new_text.find(old_text) != std::string_view::npos;
  std::size_t from = 0;
  for (std::size_t at = line.find(old_text, from); at != std::string::npos;
       at = line.find(old_text, from)) {
    line.replace(at, old_text.size(), new_text);
    ++result.count;
    from = new_holds_old ? at + new_text.size() : 0;
  }
  while (!line.empty() && IsBlankCode(line.back())) line.pop_back();
  return result;
}

}  // namespace tools
