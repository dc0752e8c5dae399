/*
 * Tests a GIF upload in place with the picture checker, building its argument line from the upload
 * path and the optional pixspecparms=. Any exit code in a fixed set fails the upload; otherwise
 * row 12 shows the upload name, with control characters blanked, as passed.
 */
#include "sift/stages/gif_check.h"

#include <algorithm>
#include <array>

#include "dosservices/control_characters.h"
#include "sift/run/memory_display.h"
#include "sift/run/step_codes.h"
#include "sift/run/tool_window.h"
#include "sift/run/upload_run.h"
#include "sift/screen/status_frame.h"

namespace sift {

std::string GifTestArguments(std::string_view upload_path, std::string_view options) {
  std::string arguments = " " + std::string(upload_path);
  // For example, path A.GIF with options /V gives " A.GIF /V /P:0", and empty options give " A.GIF
  // /P:0" without a doubled blank.
  if (!options.empty()) arguments += " " + std::string(options);
  return arguments + " /P:0";
}

bool GifResultFails(int result) {
  static constexpr std::array kFailingResults = {1, 5, 20, 25, 40};
  return std::ranges::find(kFailingResults, result) != kFailingResults.end();
}

StageResult TestGif(UploadRun& run) {
  run.step_code = step::kGifTest;
  run.screen.ShowStageStart(kIntegrityRow, "Test .GIF file for integrity :");
  ShowMemoryDisplay(run);
  const int result = RunToolInWindow(run, run.config.pixspecpath,
                                     GifTestArguments(run.upload.path, run.config.pixspecparms));
  if (GifResultFails(result)) {
    run.step_code = step::kGifRejection;
    return StageResult::kFailed;
  }
  run.screen.ShowStagePass(kIntegrityRow,
                           dos::BlankControlCharacters(run.upload.name) + " contains no errors.");
  return StageResult::kPassed;
}

}  // namespace sift
