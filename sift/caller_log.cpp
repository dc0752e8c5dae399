#include "sift/caller_log.h"

#include "dosservices/doserror.h"
#include "dosservices/dosfile.h"
#include "sift/runtime_errors.h"
#include "sift/upload_run.h"

namespace sift {

std::string CallerLogRecord(std::string_view text) {
  std::string record(text.substr(0, kCallerLogTextLength));
  record.resize(kCallerLogTextLength, ' ');
  record += "\r\n";
  return record;
}

void AppendCallerLog(UploadRun& run, std::string_view text) {
  if (run.local_mode) return;
  auto opened = dos::DosFile::Open(run.caller_log_path, dos::DosFile::Mode::kReadWrite);
  if (opened.error == dos::kFileNotFound) {
    // A log that vanished since the start is made anew, as a random-access open does.
    opened = dos::DosFile::Open(run.caller_log_path, dos::DosFile::Mode::kCreate);
  }
  ThrowIfDosError(opened.error);
  dos::DosFile& log = opened.file;
  // Other nodes may write their log lines into the same file.
  ThrowIfDosError(log.LockExclusive());
  const std::uint64_t offset = log.Size() / kCallerLogRecordLength * kCallerLogRecordLength;
  ThrowIfDosError(log.Seek(offset));
  ThrowIfDosError(log.Write(CallerLogRecord(text)));
  ThrowIfDosError(log.Close());
}

}  // namespace sift
