#include "sift/failure/pass_upload.h"

#include "sift/run/upload_run.h"

namespace sift {

void PassUpload(UploadRun& /*run*/) {}

}  // namespace sift
