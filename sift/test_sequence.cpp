#include "sift/test_sequence.h"

#include "dosservices/delay.h"
#include "sift/upload_run.h"

namespace sift {

void ShowNotReceived(UploadRun& run) {
  const Colours& colours = run.screen.colours();
  run.screen.SendToCaller(colours.reset + "\x1b[2J" + colours.bright_white + run.upload_path +
                          colours.bright_red + run.bell + " was not received.");
  dos::DelaySeconds(1);
}

void RunTestSequence(UploadRun& /*run*/) {
  // The classification and the tests join here, stage by stage; until then every received
  // upload goes straight to the end of the run.
}

}  // namespace sift
