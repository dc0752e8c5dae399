// The BBS's caller log of the node: a file of 64-byte records, 62 characters of text
// (blank-padded or cut) followed by CR LF.
//
// A new record goes to record number (file length / 64) + 1, so a partial record at the end of
// the file is overwritten: a log of 100 bytes gets its new record at bytes 64-127.
#pragma once

#include <string>
#include <string_view>

namespace sift {

struct UploadRun;

inline constexpr std::size_t kCallerLogRecordLength = 64;
inline constexpr std::size_t kCallerLogTextLength = 62;

// CallerLogRecord: the 64 bytes of one record for a text.
std::string CallerLogRecord(std::string_view text);

// AppendCallerLog: writes one record to the run's caller log; nothing in local mode. A log that
// cannot be written ends the stage with its runtime error.
void AppendCallerLog(UploadRun& run, std::string_view text);

}  // namespace sift
