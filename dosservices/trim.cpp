/*
 * Strips characters of a caller-given set from the ends of a text and returns a view into the same
 * bytes, valid only while that text lives. An empty text, or one made only of blanks, gives an
 * empty view.
 */
#include "dosservices/trim.h"

namespace dos {

std::string_view TrimLeading(std::string_view text, std::string_view blanks) {
  const std::size_t first = text.find_first_not_of(blanks);
  return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view TrimTrailing(std::string_view text, std::string_view blanks) {
  const std::size_t last = text.find_last_not_of(blanks);
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view Trim(std::string_view text, std::string_view blanks) {
  return TrimTrailing(TrimLeading(text, blanks), blanks);
}

}  // namespace dos
