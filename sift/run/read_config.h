// Reading the run's configuration file (format and value rules: sift/config/tester_config.h).
#pragma once

#include "sift/config/tester_config.h"

namespace sift {

struct UploadRun;

// ConfigEventsFor: what the run keeps of a configuration read: step 520 and the key before each
// lookup (the error report names it), the beep on the local console.
ConfigReadEvents ConfigEventsFor(UploadRun& run);

// ReadTesterConfig: step 510, reads the run's configuration file (more than 200 lines is
// runtime error 9) and stores the configuration in the run.
void ReadTesterConfig(UploadRun& run);

}  // namespace sift
