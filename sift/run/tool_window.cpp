/*
 * Frames one outside program on the local screen: the bar and the cleared rows are drawn after
 * SaveScreen, and RestoreScreen comes only once RunTool has returned the tool's result, which is
 * passed back unchanged.
 */
#include "sift/run/tool_window.h"

#include <string>

#include "sift/run/run_tool.h"
#include "sift/run/upload_run.h"
#include "sift/screen/status_frame.h"

namespace sift {
namespace {

constexpr int kBarRow = 21;
constexpr int kBarLength = 79;
constexpr int kBrightGreen = 10;
constexpr int kBlack = 0;

}  // namespace

int RunToolInWindow(UploadRun& run, std::string_view tool_path, std::string_view arguments,
                    ToolColour colour) {
  CallerScreen& screen = run.screen;
  screen.SaveScreen();
  screen.LocalMoveCursor(kBarRow, 1);
  screen.LocalSetColour(kBrightGreen, kBlack);
  screen.LocalWrite(std::string(kBarLength, kUpperHalfBlock));
  screen.LocalMoveCursor(kBarRow + 1, 1);
  screen.ClearToScreenEnd();
  if (colour == ToolColour::kSendGreenToCaller) {
    screen.SendToCaller(screen.colours().bright_green);
  }
  // The cursor goes home last, after the clearing, so the tool writes from the top-left over the
  // saved status screen.
  screen.LocalMoveCursor(1, 1);
  const int result = RunTool(run, tool_path, arguments);
  screen.RestoreScreen();
  return result;
}

}  // namespace sift
