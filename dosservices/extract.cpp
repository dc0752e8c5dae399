/*
 * Finds one field by walking the delimiters from the front of the text. Positions are 1-based, so
 * each 0-based offset from find is shifted by one.
 */
#include "dosservices/extract.h"

namespace dos {

FieldSpan EXTRACT(std::string_view text, std::string_view delimiter, int field_number, int start) {
  if (delimiter.empty() || field_number <= 0) return {start, -1};
  const int text_length = static_cast<int>(text.size());
  FieldSpan span{1, 0};
  for (int field = 1;; ++field) {
    const std::size_t from = static_cast<std::size_t>(span.start - 1);
    const std::size_t found =
        from <= text.size() ? text.find(delimiter, from) : std::string_view::npos;
    if (field == field_number) {
      span.length = found != std::string_view::npos ? static_cast<int>(found) + 1 - span.start
                                                    : text_length - span.start + 1;
      return span;
    }
    if (found == std::string_view::npos) {
      span.length = 0;  // fewer fields than asked for; start stays on the last field
      return span;
    }
    // The next field starts just past the delimiter. For "A,BB,C" with ",": the comma at offset 1
    // moves start to 3, and field 2 then ends at the comma at offset 4, giving length 4+1-3 = 2,
    // "BB".
    span.start = static_cast<int>(found) + 1 + static_cast<int>(delimiter.size());
  }
}

}  // namespace dos
