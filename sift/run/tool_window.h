// The tool window: the local screen around an outside program of the test sequence.
//
// The status screen is saved, a bright green bar of 79 upper half blocks is drawn on row 21,
// rows 22-25 are cleared, the cursor goes home and the tool runs through RunTool (its own output
// then covers the top of the local screen); afterwards the status screen is put back. All of it
// is local only: the caller sees nothing of the window, except the bright green colour code that
// the comment runs and the duplicate check send on.
#pragma once

#include <string_view>

namespace sift {

struct UploadRun;

enum class ToolColour {
  kLocalOnly,          // nothing goes to the caller
  kSendGreenToCaller,  // the bright green colour code also goes to the caller
};

// RunToolInWindow: RunTool inside the tool window; the tool's result.
int RunToolInWindow(UploadRun& run, std::string_view tool_path, std::string_view arguments,
                    ToolColour colour = ToolColour::kLocalOnly);

}  // namespace sift
