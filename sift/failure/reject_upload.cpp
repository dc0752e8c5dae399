#include "sift/failure/reject_upload.h"

#include "sift/run/upload_run.h"

namespace sift {

void RejectUpload(UploadRun& /*run*/, FailBranch /*branch*/) {}

}  // namespace sift
