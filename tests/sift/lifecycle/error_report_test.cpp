// The error report of sift, run as a process on a board built in the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dosservices/text_lines.h"
#include "sift/boardfiles/caller_log.h"
#include "sift/lifecycle/error_trap.h"
#include "sift/run/error_log.h"
#include "sift/run/step_codes.h"
#include "support/childscript.h"
#include "support/sift_board.h"
#include "support/testenv.h"

namespace {

using sift_test::BaseConfigLines;
using sift_test::ConfigText;
using sift_test::FubarNumbers;
using sift_test::StepText;
namespace step = sift::step;
using sift_test::SiftBoard;

// MatchesDigits: the text has the pattern's length, a digit wherever the pattern has '9' and
// the pattern's own character everywhere else.
bool MatchesDigits(const std::string& text, const std::string& pattern) {
  if (text.size() != pattern.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (pattern[i] == '9' ? !digit : text[i] != pattern[i]) return false;
  }
  return true;
}

const std::string kInternalError = boardfiles::CallerLogRecord("      Sifter > Internal error 0");
const std::string kHeld = boardfiles::CallerLogRecord("      Sifter > FILE.ZIP held for the SysOp");

std::vector<std::string> ConfigWithout(const std::string& key) {
  std::vector<std::string> lines;
  for (const std::string& line : BaseConfigLines()) {
    if (!line.starts_with(key)) lines.push_back(line);
  }
  return lines;
}

// The delete program run at the end replaces the work directory by a plain file, so that it
// cannot be removed.
void MakeWorkDirUnremovable(const SiftBoard& board) {
  const std::string work = board.Host("NODE/SIFT.DIR").string();
  testing_support::WriteScript(board.Host("BIN/RUNNER"),
                               sift_test::UnpackingRunnerScript(board.root()) +
                                   "case \"$1\" in *DELF) rm -rf '" + work + "' && : > '" + work +
                                   "' ;; esac");
  std::vector<std::string> lines = BaseConfigLines();
  lines.push_back("sshellpath=C:\\BIN\\RUNNER");
  board.Write("SIFT/SIFT000.CFG", ConfigText(lines));
}

TEST(ErrorReportTest, ErrorLogLinesForAMissingKey) {
  SiftBoard board;
  board.Write("SIFT/SIFT000.CFG", ConfigText(ConfigWithout("bbsname=")));
  const auto result = board.Run(board.StandardArgs());
  EXPECT_EQ(result.exit_code, 0);

  // The upload was on disk: the report also says it is held for the sysop.
  const std::vector<std::string> lines = dos::SplitTextLines(board.ErrorLog());
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_TRUE(MatchesDigits(lines[0], "99-99-9999 99:99:99  Error 0 has occured!")) << lines[0];
  EXPECT_EQ(lines[1], "FUBAR Number: 520");
  EXPECT_EQ(lines[2], "Occured while: Looking up a configuration key");
  EXPECT_EQ(lines[3], "Missing value for: bbsname=");
  EXPECT_EQ(lines[4], "Held for the SysOp: the run ended in this error");
  EXPECT_EQ(lines[5], std::string(67, '='));
  EXPECT_NE(board.ErrorLog().find("=\r\n"), std::string::npos);  // DOS line ends

  // The same report on the screen, the bell before the first line. The colours are chosen only
  // after step 820, so this early report has none.
  const std::string red = " ";
  EXPECT_NE(result.console.find(red + "\aError 0 has occured!\n\r" + red + "FUBAR Number: 520\n\r" +
                                red + "Occured while: Looking up a configuration key\n\r" + red +
                                "Missing value for: bbsname=\n\r" + red +
                                std::string(sift::kHeldNotice) + "\n\r" + red +
                                std::string(sift::kHeldNoticeSecond) + "\n\r\x1b[23;1H\n\r"),
            std::string::npos);
  // Before step 820 the caller log's path is not known: no caller-log line.
  EXPECT_EQ(board.Read("LOG/CALLER1"), "");

  // A second report is appended.
  board.Run(board.StandardArgs());
  EXPECT_EQ(FubarNumbers(board.ErrorLog()),
            (std::vector<std::string>{StepText(step::kLookUpConfigKey),
                                      StepText(step::kLookUpConfigKey)}));
}

TEST(ErrorReportTest, StepWithoutRecordUsesTheLastRecord) {
  SiftBoard board;
  board.Write("SIFT/SERROR.DAT", "100,First\r\n4270,\"Last, quoted\"\r\n");
  board.Remove("PCB/PCBOARD.DAT");
  board.Run(board.StandardArgs());
  const std::vector<std::string> lines = dos::SplitTextLines(board.ErrorLog());
  ASSERT_EQ(lines.size(), 5u);  // with the held line
  EXPECT_EQ(lines[1], "FUBAR Number: 4270");
  EXPECT_EQ(lines[2], "Occured while: Last, quoted");
}

TEST(ErrorReportTest, UnremovableWorkDirectoryGivesExactlyTwoReports) {
  SiftBoard board;
  MakeWorkDirUnremovable(board);
  board.Write("LOG/CALLER1", std::string(100, 'o'));  // a partial record at the end
  const auto result = board.Run(board.StandardArgs());
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(FubarNumbers(board.ErrorLog()),
            (std::vector<std::string>{StepText(step::kEndWorkDirectory),
                                      StepText(step::kReportWorkDirectoryStays)}));
  EXPECT_NE(board.ErrorLog().find("Occured while: Error report: the work directory cannot be "
                                  "removed"),
            std::string::npos);
  // Once the colours are chosen, the report lines are bright red.
  EXPECT_NE(result.console.find(" \x1b[1;31;40m\aError 0 has occured!\n\r \x1b[1;31;40mFUBAR "
                                "Number: 3310\n\r"),
            std::string::npos);
  // The passed upload is held once its run fails at the end; each report writes its caller-log
  // line; the first line overwrites the partial record.
  EXPECT_EQ(board.Read("LOG/CALLER1"),
            std::string(64, 'o') + kHeld + kInternalError + kInternalError);
  EXPECT_TRUE(board.Exists("PCB/PCBFail.Txt"));
}

TEST(ErrorReportTest, WithoutStepDescriptionsTheReportIsStillMade) {
  {
    SiftBoard board;
    board.Remove("SIFT/SERROR.DAT");
    board.Remove("PCB/PCBOARD.DAT");  // after the work directory was made
    const auto result = board.Run(board.StandardArgs());
    EXPECT_EQ(result.exit_code, 0);
    // The step code stands for itself, and the description says what is missing.
    EXPECT_EQ(FubarNumbers(board.ErrorLog()),
              std::vector<std::string>{StepText(step::kLocatePcboardDat)});
    EXPECT_NE(
        board.ErrorLog().find("\r\nOccured while: SERROR.DAT was not found in C:\\SIFT\\\r\n"),
        std::string::npos);
    EXPECT_NE(result.console.find("Error 0 has occured!"), std::string::npos);
    EXPECT_FALSE(board.WorkDirLeft());
  }
  {  // with the caller log known, each report writes its line
    SiftBoard board;
    board.Remove("SIFT/SERROR.DAT");
    MakeWorkDirUnremovable(board);
    board.Run(board.StandardArgs());
    EXPECT_EQ(FubarNumbers(board.ErrorLog()),
              (std::vector<std::string>{StepText(step::kEndWorkDirectory),
                                        StepText(step::kReportWorkDirectoryStays)}));
    EXPECT_EQ(board.Read("LOG/CALLER1"), kHeld + kInternalError + kInternalError);
  }
}

TEST(ErrorReportTest, LocalModeWritesNoCallerLogLine) {
  SiftBoard board;
  MakeWorkDirUnremovable(board);
  board.Run(board.StandardArgs({"LOCAL"}));
  EXPECT_EQ(FubarNumbers(board.ErrorLog()),
            (std::vector<std::string>{StepText(step::kEndWorkDirectory),
                                      StepText(step::kReportWorkDirectoryStays)}));
  EXPECT_EQ(board.Read("LOG/CALLER1"), "");
}

}  // namespace
