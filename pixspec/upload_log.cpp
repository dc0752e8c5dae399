/*
 * Holds the upload log as a DosFile opened for read-append under an exclusive lock. The search
 * rewinds and reads the whole file; the append builds the header (when needed) and the record into
 * one buffer and writes it in a single call.
 */
#include "pixspec/upload_log.h"

#include "dosservices/doserror.h"

namespace pixspec {

UploadLog UploadLog::Open(std::string_view log_file) {
  UploadLog log;
  auto [error, file] = dos::DosFile::Open(log_file, dos::DosFile::Mode::kReadAppend,
                                          dos::DosFile::Kind::kRegularOnly);
  // A failed lock counts as a failed open: the file is not kept, so IsOpen() is false and error()
  // gives the lock's code.
  if (error == 0) error = file.LockExclusive();
  log.error_ = error;
  if (error == 0) log.file_ = std::move(file);
  return log;
}

std::optional<std::string> UploadLog::FindDuplicate(std::string_view checksum) {
  if (!IsOpen() || file_.Seek(0) != 0) return std::nullopt;
  return FindDuplicateIn(file_.ReadAll(), checksum);
}

int UploadLog::Append(std::string_view record) {
  // Without a file, the stored open or lock error is returned, or kInvalidHandle for a log that
  // was never opened.
  if (!IsOpen()) return error_ != 0 ? error_ : dos::kInvalidHandle;
  // The size is asked under the lock, so that only one of two first appends writes the header.
  std::string bytes;
  if (file_.Size() == 0) {
    bytes.append(kLogHeader);
    bytes.append("\r\n");
  }
  bytes.append(record);
  bytes.append("\r\n");
  return file_.AppendWhole(bytes);
}

std::optional<std::string> FindDuplicate(std::string_view log_file, std::string_view checksum) {
  dos::ReadFileResult log = dos::ReadWholeFile(log_file, dos::DosFile::Kind::kRegularOnly);
  if (log.error != 0) return std::nullopt;
  return FindDuplicateIn(log.bytes, checksum);
}

int AppendLogRecord(std::string_view log_file, std::string_view record) {
  UploadLog log = UploadLog::Open(log_file);
  if (!log.IsOpen()) return log.error();
  return log.Append(record);
}

}  // namespace pixspec
