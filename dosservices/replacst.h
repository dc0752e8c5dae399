// REPLACST: replaces every occurrence of a search text, exactly (case matters). The search goes
// on right after each inserted replacement, so "A" -> "AA" in "AAA" gives "AAAAAA".
#pragma once

#include <string>
#include <string_view>

namespace dos {

struct ReplaceResult {
  bool replaced = false;
  bool error = false;  // an empty search text; nothing changed
};

ReplaceResult REPLACST(std::string& text, std::string_view search, std::string_view replacement);

}  // namespace dos
