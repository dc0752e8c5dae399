#include "pixspec/log_record.h"

#include "pixspec/text_format.h"

namespace pixspec {

namespace {

std::string_view StatusText(GifResult result) {
  switch (result) {
    case GifResult::kInvalidHeader:
      return "IV";
    case GifResult::kInvalidImage:
      return "IM";
    default:
      return "OK";
  }
}

}  // namespace

std::string LogRecord(const LogRecordFields& fields) {
  std::string record = fields.short_name + fields.file_size + " " + fields.date + " ";
  record += PadRight("[" + fields.resolution + "]", 16);
  record += RightAligned(fields.extra_bytes, 4) + " ";
  record += StatusText(fields.result);
  record += fields.gif_lite ? " G" : "  ";
  record += fields.branded ? "B" : " ";
  record += "  ";
  record += fields.checksum;
  if (fields.duplicate) record += " Dupe";
  return record;
}

std::optional<std::string_view> LogChecksumField(std::string_view line) {
  if (line == kLogHeader) return std::nullopt;
  std::size_t at = 13;  // behind the name
  // A number field has its width, or is "%" and all its digits when wider; `at` then stands on
  // the blank behind it.
  auto skip_number = [&](std::size_t width) {
    if (at < line.size() && line[at] == '%') {
      at = line.find(' ', at);
    } else {
      at += width;
    }
    return at < line.size();
  };
  if (!skip_number(6)) return std::nullopt;  // the size
  at += 1 + 8 + 1 + 16;                      // the date and the resolution
  if (!skip_number(4)) return std::nullopt;  // the extra bytes
  at += 1 + 2 + 2 + 1 + 2;                   // status, " G", "B" and two blanks
  if (at > line.size()) return std::nullopt;
  std::string_view field = line.substr(at);
  if (field.ends_with(" Dupe")) field.remove_suffix(5);
  return field;
}

std::optional<std::string> FindDuplicateIn(std::string_view log_text, std::string_view checksum) {
  // A picture without a checksum (a branding comment without one) matches nothing.
  if (checksum.empty()) return std::nullopt;
  std::string_view text = log_text;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The whole field: a name or resolution that holds the checksum's characters is no match.
    if (LogChecksumField(line) == checksum) return std::string(line.substr(0, 12));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return std::nullopt;
}

}  // namespace pixspec
