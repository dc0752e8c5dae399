// The upload log (GIFLOG): one record per tested picture, and the duplicate search in it.
//
//   "  FileName    Size    Date     Resolution    Trim Status   CRC"
//   "SUNSET.GIF     12345 01-22-92 [640x480x256]      0 OK     1A2B3C4D"
//    name(13) size(6) " " date(8) " " [res](16) extra(4)" " status(2) G(2) B(1) "  " crc [" Dupe"]
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "dosservices/clock.h"

namespace pixspec {

inline constexpr std::string_view kLogHeader =
    "  FileName    Size    Date     Resolution    Trim Status   CRC";

// DateText: a date as MM-DD-YY.
std::string DateText(const dos::DateTime& date);

struct LogRecordFields {
  std::string shortName;   // 13 characters
  std::string fileSize;    // FileSizeText
  std::string date;        // DateText
  std::string resolution;  // resolutionText
  std::int64_t extraBytes = 0;
  int result = 0;  // -1 invalid header, -2 invalid image, anything else "OK"
  bool gifLite = false;
  bool branded = false;
  std::string checksum;  // empty when none was computed
  bool duplicate = false;
};

// LogRecord: one log line (without its CR LF).
std::string LogRecord(const LogRecordFields& fields);

// FindDuplicate: the first 12 characters of the first log line that holds the checksum text;
// nothing when no line does, when the log cannot be read, or when the checksum text is empty.
std::optional<std::string> FindDuplicate(std::string_view log_file, std::string_view checksum);

// AppendLogRecord: appends the record under an exclusive lock, with the header first when the
// log is empty; a DOS error code.
int AppendLogRecord(std::string_view log_file, std::string_view record);

}  // namespace pixspec
