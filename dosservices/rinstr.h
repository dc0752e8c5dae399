// RINSTR: the 1-based position of the last occurrence of a search text, 0 when there is none.
#pragma once

#include <string_view>

namespace dos {

int RINSTR(std::string_view text, std::string_view search);

}  // namespace dos
