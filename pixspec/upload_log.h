// The upload log (GIFLOG) as a file: opened and locked for a run, searched for a duplicate and
// appended to (the record's columns: log_record.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dosservices/dosfile.h"
#include "pixspec/log_record.h"

namespace pixspec {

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
