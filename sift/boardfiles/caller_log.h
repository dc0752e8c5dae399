// The BBS's caller log of the node: a file of 64-byte records, 62 characters of text
// (blank-padded or cut) followed by CR LF.
//
// A new record goes to record number (file length / 64) + 1, so a partial record at the end of
// the file is overwritten: a log of 100 bytes gets its new record at bytes 64-127.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace boardfiles {

inline constexpr std::size_t kCallerLogRecordLength = 64;
inline constexpr std::size_t kCallerLogTextLength = 62;

// CallerLogRecord: the 64 bytes of one record for a text.
std::string CallerLogRecord(std::string_view text);

// AppendCallerLogRecord: writes one record for the text to the log at a DOS path, under an
// exclusive lock (other nodes write to the same file); a log that is missing is created, a FIFO
// or device in its place is refused (error 5). The DOS error code, 0 on success.
int AppendCallerLogRecord(std::string_view log_path, std::string_view text);

}  // namespace boardfiles
