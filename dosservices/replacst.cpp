#include "dosservices/replacst.h"

namespace dos {

ReplaceResult REPLACST(std::string& text, std::string_view search, std::string_view replacement) {
  ReplaceResult result;
  if (search.empty()) {
    result.error = true;
    return result;
  }
  if (search == replacement) return result;
  std::size_t at = text.find(search);
  while (at != std::string::npos) {
    text.replace(at, search.size(), replacement);
    result.replaced = true;
    // Go on behind the inserted text so that a replacement holding the search never loops.
    at = text.find(search, at + replacement.size());
  }
  return result;
}

}  // namespace dos
