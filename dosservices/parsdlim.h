// PARSDLIM: splits a delimited line into fields 1..count. Consecutive delimiters are never
// merged ("A;;B" has three fields); an empty text or a delimiter that is not one character
// gives no fields. Trim flags: bit 0 strips leading, bit 1 trailing characters 0-32.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dos {

// PARSDLIM: the fields (index 0 holds field 1); empty when the count is 0.
std::vector<std::string> PARSDLIM(std::string_view text, std::string_view delimiter,
                                  int trim_flags);

}  // namespace dos
