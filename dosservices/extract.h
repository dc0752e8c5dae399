// EXTRACT: the start (1-based) and length of field n of a text split at a delimiter (which may
// be longer than one character). Length -1 for an empty delimiter or n <= 0 (start unchanged);
// length 0 when the text has fewer than n fields.
#pragma once

#include <string_view>

namespace dos {

struct FieldSpan {
  int start = 1;
  int length = 0;
};

FieldSpan EXTRACT(std::string_view text, std::string_view delimiter, int field_number,
                  int start = 1);

}  // namespace dos
