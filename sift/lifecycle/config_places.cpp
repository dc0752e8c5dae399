/*
 * Makes the fail directory and clears a comment path whose file is missing, once the configuration
 * is read.
 */
#include "sift/lifecycle/config_places.h"

#include "dosservices/files.h"
#include "sift/run/upload_run.h"

namespace sift {

void CheckConfiguredPlaces(UploadRun& run) {
  TesterConfig& config = run.config;
  if (!config.faildir.empty()) dos::CreateDirectory(config.faildir);
  if (!config.commentpath.empty() && config.commentpath != kCommentBanner &&
      !dos::FileExists(config.commentpath)) {
    run.screen.LocalWrite("\x07");
    config.commentpath.clear();
  }
}

}  // namespace sift
