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
#include "dosservices/dosfile.h"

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

// LogChecksumField: the checksum field of a log record (column 58 on, further right when a
// size or byte count was written wider with "%"), without " Dupe"; nothing for the header or a
// line too short to be a record.
std::optional<std::string_view> LogChecksumField(std::string_view line);

// FindDuplicateIn: the first 12 characters of the first line of a log text whose checksum field
// is the checksum text (a name or resolution that merely contains those characters does not
// count); nothing when no line matches or the checksum text is empty.
std::optional<std::string> FindDuplicateIn(std::string_view log_text, std::string_view checksum);

// UploadLog: the log opened (created when missing) and locked for one run, so that the run's
// duplicate search and its append are one step for every other node: of two runs testing the
// same picture at once, the later one always finds the earlier one's record. Only a regular
// file is taken; the lock goes when the object does.
class UploadLog {
 public:
  // Open: opens and locks the log; IsOpen() false when it cannot be (see error()).
  static UploadLog Open(std::string_view log_file);

  bool IsOpen() const { return file_.IsOpen(); }
  int error() const { return error_; }

  // FindDuplicate: FindDuplicateIn over the whole log.
  std::optional<std::string> FindDuplicate(std::string_view checksum);

  // Append: the record and CR LF, with the header line first when the log is empty; all of it
  // or nothing; a DOS error code.
  int Append(std::string_view record);

 private:
  dos::DosFile file_;
  int error_ = 0;
};

// FindDuplicate: the duplicate search of UploadLog on a log by name; nothing when the log does
// not exist or cannot be read.
std::optional<std::string> FindDuplicate(std::string_view log_file, std::string_view checksum);

// AppendLogRecord: UploadLog's append on a log by name; a DOS error code.
int AppendLogRecord(std::string_view log_file, std::string_view record);

}  // namespace pixspec
