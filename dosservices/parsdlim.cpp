/*
 * Counts the fields from the number of delimiters, asks EXTRACT for each field's span in turn,
 * copies it out and trims it when flags are given.
 */
#include "dosservices/parsdlim.h"

#include "dosservices/extract.h"
#include "dosservices/strlib.h"

namespace dos {

std::vector<std::string> PARSDLIM(std::string_view text, std::string_view delimiter,
                                  int trim_flags) {
  std::vector<std::string> fields;
  if (text.empty() || delimiter.size() != 1) return fields;
  // The count is the characters RemoveChars drops plus one: for "A;;B", dropping two delimiters
  // gives 3.
  const std::size_t count = text.size() - RemoveChars(text, delimiter).size() + 1;
  fields.reserve(count);
  for (std::size_t i = 1; i <= count; ++i) {
    const FieldSpan span = EXTRACT(text, delimiter, static_cast<int>(i));
    // EXTRACT's start is 1-based; a zero or negative length yields an empty field.
    std::string field(text.substr(static_cast<std::size_t>(span.start - 1),
                                  static_cast<std::size_t>(span.length > 0 ? span.length : 0)));
    if (trim_flags != 0) field = TrimBlanks(field, trim_flags);
    fields.push_back(std::move(field));
  }
  return fields;
}

}  // namespace dos
