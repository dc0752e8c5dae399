// The tool window around an outside program, the runner's command line and the memory display.
#include "sift/run/tool_window.h"

#include <gtest/gtest.h>

#include <string>

#include "sift/run/memory_display.h"
#include "sift/run/run_tool.h"
#include "sift/run/step_codes.h"
#include "sift/run/upload_run.h"
#include "support/childscript.h"
#include "support/testenv.h"

namespace {

// DOSDRIVES maps C: to a temporary directory, which is also the current directory. Console bytes
// collect in console_, and RUNNER writes its arguments to tail and exits with 7, so the runner's
// own exit code can be seen coming back.
class ToolWindowTest : public ::testing::Test {
 protected:
  ToolWindowTest()
      : drives_("DOSDRIVES", "C=" + temp_.path().string()),
        cwd_(temp_.path()),
        run_([this](std::string_view bytes) { console_ += bytes; }) {
    testing_support::WriteScript(temp_ / "RUNNER",
                                 "echo \"$*\" > '" + (temp_ / "tail").string() + "'\nexit 7");
    // Every outside tool is launched through RUNNER, so its arguments reveal the command line that
    // was built.
    run_.config.sshellpath = "C:\\RUNNER";
  }

  // Declared first because members are built in declaration order, and drives_ and cwd_ both use
  // the temporary path.
  testing_support::TempDir temp_;
  testing_support::ScopedEnv drives_;
  testing_support::ScopedCwd cwd_;
  std::string console_;
  sift::UploadRun run_;
};

TEST_F(ToolWindowTest, CommandLineIsPlainlyJoined) {
  // Parts are joined with one space each and nothing is trimmed. The argument's own leading space
  // therefore makes two spaces.
  EXPECT_EQ(sift::ToolCommandLine("C:\\SERL.EXE", "C:\\UNZIP.EXE", " -o A.ZIP W\\"),
            "C:\\SERL.EXE C:\\UNZIP.EXE  -o A.ZIP W\\");
  // An empty program still gets its separator: "R", a space, nothing, a space, then " X".
  EXPECT_EQ(sift::ToolCommandLine("R", "", " X"), "R   X");
}

TEST_F(ToolWindowTest, StatusScreenBackAfterTheTool) {
  // Puts status text on rows 12 and 22 so the test can check that the tool window leaves those
  // cells as they were.
  run_.screen.SendToCaller("\x1b[12;8HCheck CRC integrity of files :\x1b[22;1Hbottom");
  const auto before = run_.screen.shadow().cells();
  run_.step_code = sift::step::kIntegrityZip;
  // Returns 7, RUNNER's exit code, and RUNNER was called with the joined line "C:\TOOL ARG".
  EXPECT_EQ(sift::RunToolInWindow(run_, "C:\\TOOL", " ARG"), 7);
  EXPECT_EQ(testing_support::ReadFile(temp_ / "tail"), "C:\\TOOL ARG\n");
  EXPECT_EQ(run_.screen.shadow().cells(), before);
  EXPECT_EQ(run_.step_code, sift::step::kIntegrityZip);
  // The bar went to the local console only: 79 upper half blocks.
  EXPECT_NE(console_.find(std::string(79, '\xdf')), std::string::npos);
}

TEST_F(ToolWindowTest, GreenReachesTheCallerOnlyWhenAsked) {
  // Graphics are on, so colour codes are written at all.
  run_.screen.SetGraphics(true);
  std::string sent;
  const std::string green = run_.screen.colours().bright_green;
  sift::RunToolInWindow(run_, "C:\\TOOL", "");
  EXPECT_EQ(console_.find(green), std::string::npos);
  // Only this flag lets the bright green code reach the console.
  sift::RunToolInWindow(run_, "C:\\TOOL", "", sift::ToolColour::kSendGreenToCaller);
  EXPECT_NE(console_.find(green), std::string::npos);
}

TEST_F(ToolWindowTest, MemoryDisplayOnlyWithDebugIt) {
  // debug.it does not exist yet, so the row stays blank.
  sift::ShowMemoryDisplay(run_);
  EXPECT_EQ(run_.screen.shadow().TextAt(1, 2, 14), std::string(14, ' '));
  // An empty debug.it in the current directory is enough to switch the display on.
  testing_support::WriteFile(temp_ / "debug.it", "");
  sift::ShowMemoryDisplay(run_);
  EXPECT_EQ(run_.screen.shadow().TextAt(1, 2, 14), " RAM Memory = ");
  EXPECT_EQ(run_.screen.shadow().At(1, 2).attribute, 0x4F);
  // The numbers sit in padded fields: 123 is followed by two spaces, and 45 by one.
  const sift::MemoryDisplayTexts texts = sift::MemoryDisplayFields(123, 45);
  EXPECT_EQ(texts.ram, " RAM Memory = 123  ");
  EXPECT_EQ(texts.string_space, " String Space = 45 ");
}

}  // namespace
