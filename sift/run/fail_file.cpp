#include "sift/run/fail_file.h"

#include "dosservices/dosfile.h"
#include "dosservices/files.h"
#include "sift/errors/runtime_errors.h"
#include "sift/run/upload_run.h"
#include "sift/text/text_lines.h"

namespace sift {

std::string FailFileText(std::string_view upload_name) {
  return DosTextLine("There is a problem with " + std::string(upload_name));
}

void WriteFailFile(UploadRun& run) {
  const std::string path = run.places.bbs_dir + std::string(kFailFileName);
  // Its presence is the guard: a run killed while the disk is busy flushing must still find it
  // in place, so the name comes first and the flush after.
  ThrowIfFileError(dos::ReplaceFile(path, FailFileText(run.upload.name),
                                    dos::LinkTarget::kReplaceLink, dos::FlushOrder::kAfterRename),
                   path);
}

void RemoveFailFile(UploadRun& run) {
  dos::DeleteFile(run.places.bbs_dir + std::string(kFailFileName));
}

}  // namespace sift
