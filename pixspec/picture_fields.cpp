/*
 * Turns a picture's path and size into fixed-width report fields: the base name in 13 columns, and
 * sizes right-aligned in 6.
 */
#include "pixspec/picture_fields.h"

#include "dosservices/files.h"
#include "pixspec/text_format.h"

namespace pixspec {

std::string ShortName(std::string_view gif_name) {
  std::size_t last = gif_name.rfind('\\');
  return PadRight(last == std::string_view::npos ? gif_name : gif_name.substr(last + 1), 13);
}

std::string SizeText(std::int64_t size) {
  return RightAligned(size, 6);
}

std::string FileSizeText(std::string_view name) {
  dos::FileSizeResult size = dos::GetFileSize(name);
  // A size lookup that fails leaves the field empty instead of showing a number.
  if (size.error != 0) return {};
  return SizeText(static_cast<std::int64_t>(size.size));
}

}  // namespace pixspec
