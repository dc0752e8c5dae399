// The stages judged by one tool's exit code: virus scan, GIF test, duplicate check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sift/run/step_codes.h"
#include "sift/screen/status_frame.h"
#include "sift/stages/duplicate_check.h"
#include "sift/stages/gif_check.h"
#include "sift/stages/virus_scan.h"
#include "stage_fixture.h"

namespace {

namespace step = sift::step;
using sift::StageResult;

TEST(ToolResultsTest, VirusOnlyOnTheExactLevel) {
  EXPECT_TRUE(sift::ScanFindsVirus(1, 1));
  EXPECT_FALSE(sift::ScanFindsVirus(2, 1));
  EXPECT_FALSE(sift::ScanFindsVirus(0, 1));
  EXPECT_FALSE(sift::ScanFindsVirus(-254, 1));
  EXPECT_TRUE(sift::ScanFindsVirus(-254, -254));
}

// Every code from -300 to 300 is checked, and only 1, 5, 20, 25 and 40 fail. The arguments start
// with a blank and the path, add the parameters only when they are not empty, and always end in
// /P:0.
TEST(ToolResultsTest, GifExitCodes) {
  for (int code = -300; code <= 300; ++code) {
    SCOPED_TRACE(code);
    const bool fails = code == 1 || code == 5 || code == 20 || code == 25 || code == 40;
    EXPECT_EQ(sift::GifResultFails(code), fails);
  }
  EXPECT_EQ(sift::GifTestArguments("C:\\UP\\A.GIF", ""), " C:\\UP\\A.GIF /P:0");
  EXPECT_EQ(sift::GifTestArguments("C:\\UP\\A.GIF", "/X"), " C:\\UP\\A.GIF /X /P:0");
}

// Only 2 and 3 refuse the file. Code 5 is shown but still posts, while 4 and an unlisted code such
// as -254 are neither shown nor refused and have empty text. The 100% text keeps its trailing
// blank.
TEST(ToolResultsTest, DuplicateTable) {
  struct Case {
    int code;
    bool refused;
    bool shown;
    std::string text;
  };
  const std::vector<Case> cases = {
      {0, false, true, "No duplicates found, file posted."},
      {1, false, true, "Some duplicates, but file posted."},
      {2, true, true, "Many duplicates, file not posted."},
      {3, true, true, "100% duplicate, file not posted. "},
      {4, false, false, ""},
      {5, false, true, "ZDCS internal ERROR, file posted."},
      {-254, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const sift::DuplicateVerdict verdict = sift::JudgeDuplicateResult(c.code);
    EXPECT_EQ(verdict.refused, c.refused);
    EXPECT_EQ(verdict.shown, c.shown);
    EXPECT_EQ(verdict.text, c.text);
  }
}

class ToolStageTest : public stage_test::StageFixture {};

TEST_F(ToolStageTest, VirusScanCommandAndRow) {
  // The parameters go before the work directory wildcard. Exit code 2 differs from the fixture's
  // scanerrorlevel of 1, so the scan passes even though the code is not zero.
  run_.config.scanparms = "/NOMEM";
  // Setting embedded adds the IMBEDDED notice to the console.
  run_.outcome.embedded = true;
  ExitCode("SCAN", 2);
  EXPECT_EQ(sift::ScanForViruses(run_), StageResult::kPassed);
  EXPECT_EQ(run_.tool.path, "C:\\BIN\\SCAN");
  EXPECT_EQ(run_.tool.arguments, " /NOMEM C:\\NODE\\SIFT.DIR\\*.*");
  EXPECT_NE(console_.find("Including IMBEDDED files... "), std::string::npos);
  EXPECT_EQ(ShadowText(sift::kVirusRow, 39, 28), "No virus infection detected.");

  // With the code now equal to the level, the same call fails and records the virus step code.
  ExitCode("SCAN", 1);
  EXPECT_EQ(sift::ScanForViruses(run_), StageResult::kFailed);
  EXPECT_EQ(run_.step_code, step::kVirusRejection);
}

// The GIF tool gets the upload's own path, not the work directory.
TEST_F(ToolStageTest, GifTestOnTheUploadItself) {
  SetUpload("PIC.GIF", "GIF89a");
  run_.config.pixspecparms = "/X";
  for (const auto& [code, result] : std::vector<std::pair<int, StageResult>>{
           {0, StageResult::kPassed}, {2, StageResult::kPassed}, {20, StageResult::kFailed}}) {
    SCOPED_TRACE(code);
    ExitCode("PIXSPEC", code);
    EXPECT_EQ(sift::TestGif(run_), result);
    EXPECT_EQ(run_.tool.arguments, " C:\\UP\\PIC.GIF /X /P:0");
  }
  // The step code comes from the last round, code 20, because codes 0 and 2 pass.
  EXPECT_EQ(run_.step_code, step::kGifRejection);
  EXPECT_EQ(ShadowText(sift::kIntegrityRow, 8, 30), "Test .GIF file for integrity :");
}

TEST_F(ToolStageTest, DuplicateCheckPassFileAndRow) {
  struct Case {
    int code;
    StageResult result;
    bool pass_file_kept;
    std::string row_text;
  };
  const std::vector<Case> cases = {
      {0, StageResult::kPassed, false, "No duplicates found, file posted."},
      {3, StageResult::kFailed, true, "\a100% duplicate, file not posted. "},
      {4, StageResult::kPassed, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // The pass file is written again each round because a passing check removes it. Only the
    // refused case keeps it.
    Write("PCB/PCBPass.Txt", "pass");
    ExitCode("ZDCS", c.code);
    // Clearing the console makes the cursor search see only this round's output.
    console_.clear();
    EXPECT_EQ(sift::CheckDuplicates(run_), c.result);
    EXPECT_EQ(run_.tool.arguments, " C:\\UP\\FILE.ZIP UPLOAD");
    EXPECT_EQ(Exists("PCB/PCBPass.Txt"), c.pass_file_kept);
    if (!c.row_text.empty()) {
      // ESC[20;39H is the ANSI cursor move to row 20, column 39, where the verdict row is written.
      // The refused text there starts with a BEL.
      EXPECT_NE(console_.find("\x1b[20;39H"), std::string::npos);
      EXPECT_NE(console_.find(c.row_text), std::string::npos);
    } else {
      // Code 4 shows nothing, so no cursor move is sent.
      EXPECT_EQ(console_.find("\x1b[20;39H"), std::string::npos);
    }
    if (c.result == StageResult::kFailed) {
      EXPECT_EQ(run_.outcome.duplicate_result, c.code);
      EXPECT_EQ(run_.step_code, step::kDuplicateRejection);
    }
  }
}

}  // namespace
