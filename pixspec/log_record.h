// A record of the upload log (GIFLOG), and the duplicate search over the log's text.
//
//   "  FileName    Size    Date     Resolution    Trim Status   CRC"
//   "SUNSET.GIF     12345 01-22-92 [640x480x256]      0 OK     1A2B3C4D"
//    name(13) size(6) " " date(8) " " [res](16) extra(4)" " status(2) G(2) B(1) "  " crc [" Dupe"]
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pixspec/gif_walk.h"

namespace pixspec {

inline constexpr std::string_view kLogHeader =
    "  FileName    Size    Date     Resolution    Trim Status   CRC";

struct LogRecordFields {
  std::string short_name;  // 13 characters
  std::string file_size;   // FileSizeText
  std::string date;        // DateText
  std::string resolution;  // resolution_text
  std::int64_t extra_bytes = 0;
  GifResult result = GifResult::kValid;  // status IV, IM, else OK
  bool gif_lite = false;
  bool branded = false;
  std::string checksum;  // empty when none was computed
  bool duplicate = false;
};

// LogRecord: one log line (without its CR LF).
std::string LogRecord(const LogRecordFields& fields);

// LogChecksumField: the checksum field of a log record (column 58 on, further right when a
// size or byte count was written wider with "%"), without " Dupe"; nothing for the header or a
// line too short to be a record.
std::optional<std::string_view> LogChecksumField(std::string_view line);

// FindDuplicateIn: the first 12 characters of the first line of a log text whose checksum field
// is the checksum text (a name or resolution that merely contains those characters does not
// count); nothing when no line matches or the checksum text is empty.
std::optional<std::string> FindDuplicateIn(std::string_view log_text, std::string_view checksum);

}  // namespace pixspec
