#include "sift/boardfiles/caller_log.h"

#include <cstdint>

#include "dosservices/doserror.h"
#include "dosservices/dosfile.h"

namespace boardfiles {

std::string CallerLogRecord(std::string_view text) {
  std::string record(text.substr(0, kCallerLogTextLength));
  record.resize(kCallerLogTextLength, ' ');
  record += "\r\n";
  return record;
}

int AppendCallerLogRecord(std::string_view log_path, std::string_view text) {
  // A FIFO or device planted in the log's place is refused instead of taking the record.
  constexpr auto kRegular = dos::DosFile::Kind::kRegularOnly;
  auto opened = dos::DosFile::Open(log_path, dos::DosFile::Mode::kReadWrite, kRegular);
  if (opened.error == dos::kFileNotFound) {
    // A log that vanished since the start is made anew, as a random-access open does.
    opened = dos::DosFile::Open(log_path, dos::DosFile::Mode::kCreate, kRegular);
  }
  if (opened.error != 0) return opened.error;
  dos::DosFile& log = opened.file;
  // Other nodes may write their log lines into the same file.
  if (const int error = log.LockExclusive(); error != 0) return error;
  const std::uint64_t offset = log.Size() / kCallerLogRecordLength * kCallerLogRecordLength;
  if (const int error = log.Seek(offset); error != 0) return error;
  if (const int error = log.Write(CallerLogRecord(text)); error != 0) return error;
  return log.Close();
}

}  // namespace boardfiles
