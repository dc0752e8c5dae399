// Reading the run's configuration file (format and value rules: sift/config/tester_config.h).
// The places its values name are checked afterwards (config_places.h).
#pragma once

#include "sift/config/tester_config.h"

namespace sift {

struct UploadRun;

// ConfigEventsFor: what the run keeps of a configuration read: step 520 and the key before each
// lookup (the error report names it).
ConfigReadEvents ConfigEventsFor(UploadRun& run);

// ReadTesterConfig: step 510, reads the run's configuration file (more than 200 lines is
// runtime error 9) and stores the configuration in the run.
void ReadTesterConfig(UploadRun& run);

}  // namespace sift
