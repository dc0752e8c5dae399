/*
 * Splits off an "X:" drive, then cuts directory from name after the last "\" or "/"; the views
 * point into the caller's text, which must outlive them.
 */
#include "dosservices/path_text.h"

namespace dos {

PathText SplitPathText(std::string_view text) {
  PathText parts;
  if (text.size() >= 2 && text[1] == ':') {
    parts.drive = text.substr(0, 2);
    text.remove_prefix(2);
  }
  const std::size_t last = text.find_last_of("\\/");
  const std::size_t name_start = last == std::string_view::npos ? 0 : last + 1;
  parts.directory = text.substr(0, name_start);
  parts.name = text.substr(name_start);
  return parts;
}

}  // namespace dos
