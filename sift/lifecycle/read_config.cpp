#include "sift/lifecycle/read_config.h"

#include <string>
#include <vector>

#include "sift/errors/run_abort.h"
#include "sift/errors/runtime_errors.h"
#include "sift/run/step_codes.h"
#include "sift/run/upload_run.h"
#include "sift/text/text_lines.h"

namespace sift {

ConfigReadEvents ConfigEventsFor(UploadRun& run) {
  ConfigReadEvents events;
  events.looking_up = [&run](std::string_view key) {
    run.step_code = step::kLookUpConfigKey;
    run.config_key = key;
  };
  return events;
}

void ReadTesterConfig(UploadRun& run) {
  run.step_code = step::kReadConfigFile;
  const std::vector<std::string> lines = ReadTextLines(run.places.config_path);
  // The file is read into a list of 200 lines; a 201st line is beyond its bound.
  if (lines.size() > kMaxConfigLines) AbortRun(kSubscriptOutOfRange);
  run.config = ParseTesterConfig(lines, ConfigEventsFor(run));
}

}  // namespace sift
