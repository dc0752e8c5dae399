#include "sift/stages/sequence.h"

#include "sift/run/upload_run.h"

namespace sift {

void RunTestSequence(UploadRun& /*run*/) {
  // The classification and the tests join here, stage by stage; until then every received
  // upload goes straight to the end of the run.
}

}  // namespace sift
