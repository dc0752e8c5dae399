/*
 * Appends one record to the caller log, does nothing in local mode, and passes any write error
 * with the log's path to ThrowIfFileError.
 */
#include "sift/run/caller_log.h"

#include "sift/boardfiles/caller_log.h"
#include "sift/errors/runtime_errors.h"
#include "sift/run/upload_run.h"

namespace sift {

void AppendCallerLog(UploadRun& run, std::string_view text) {
  if (run.local_mode) return;
  ThrowIfFileError(boardfiles::AppendCallerLogRecord(run.places.caller_log_path, text),
                   run.places.caller_log_path);
}

}  // namespace sift
