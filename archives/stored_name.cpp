/*
 * Takes the last component of a stored member name.
 */
#include "archives/stored_name.h"

namespace archives {

std::string BareName(std::string_view stored_name) {
  const std::size_t pos = stored_name.find_last_of("\\/");
  const std::string_view name =
      pos == std::string_view::npos ? stored_name : stored_name.substr(pos + 1);
  // Checked after the split, so "DIR/.." also comes back empty.
  if (name == "." || name == "..") return {};
  return std::string(name);
}

}  // namespace archives
