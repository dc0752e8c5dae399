// The run's lines in the BBS's caller log (record format: sift/boardfiles/caller_log.h).
#pragma once

#include <string_view>

namespace sift {

struct UploadRun;

// AppendCallerLog: writes one record to the run's caller log; nothing in local mode. A log that
// cannot be written ends the stage with its runtime error.
void AppendCallerLog(UploadRun& run, std::string_view text);

}  // namespace sift
