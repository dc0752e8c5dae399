#include "dosservices/rinstr.h"

#include "dosservices/strlib.h"

namespace dos {

int RINSTR(std::string_view text, std::string_view search) {
  // Searching the reversed texts finds the last occurrence first.
  const std::string reversed_text = ReverseText(text);
  const std::string reversed_search = ReverseText(search);
  const std::size_t found = reversed_text.find(reversed_search);
  if (found == std::string::npos) return 0;
  const int p = static_cast<int>(found) + 1;
  return static_cast<int>(text.size()) - static_cast<int>(search.size()) - p + 2;
}

}  // namespace dos
