// Damaged and hostile input: every case ends in its documented outcome (an error report with
// its step code, or a normal run), with exit code 0, quickly, and without a leftover work
// directory.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sift/run/step_codes.h"
#include "support/sift_board.h"
#include "support/testenv.h"

namespace {

using sift_test::BaseConfigLines;
using sift_test::ConfigText;
using sift_test::FubarNumbers;
using sift_test::StepText;
namespace step = sift::step;
using sift_test::SiftBoard;

TEST(BadInputTest, EachCaseEndsInItsDocumentedOutcome) {
  // Replacing the first 8 characters with the 8 of "FILE.ZIP" keeps the length at 33, so this is
  // "FILE.ZIP" followed by 25 spaces; the UPDESC cases below put their description text right
  // after this prefix.
  const std::string padded = std::string(33, ' ').replace(0, 8, "FILE.ZIP");
  struct Case {
    std::string name;
    std::function<void(const SiftBoard&)> damage;
    std::vector<std::string> reports;  // FUBAR numbers of SIFT.ERR, empty for a normal run
    std::string error_line;            // expected in SIFT.ERR when not empty
  };
  // Each case damages one board file and names the expected outcome; an empty reports list
  // together with an empty error_line means the run must end normally with nothing in SIFT.ERR.
  const Case cases[] = {
      {"PCBOARD.DAT without line 179",
       [](const SiftBoard& b) { b.WritePcboardDat({}, 100); },
       {StepText(step::kReadPcboardDat)},
       "Error 62 has occured!"},
      {"PCBOARD.DAT without line 30",
       [](const SiftBoard& b) { b.WritePcboardDat({}, 20); },
       {StepText(step::kReadPcboardDat)},
       "Error 62 has occured!"},
      {"empty PCBOARD.DAT",
       [](const SiftBoard& b) { b.Write("PCB/PCBOARD.DAT", ""); },
       {StepText(step::kReadPcboardDat)},
       "Error 62 has occured!"},
      {"truncated PCBOARD.SYS",
       [](const SiftBoard& b) {
         // Only the first 50 bytes are kept, so later fields of PCBOARD.SYS are gone.
         b.Write("PCB/PCBOARD.SYS", b.Read("PCB/PCBOARD.SYS").substr(0, 50));
       },
       {StepText(
           step::kLocateCallerLog)},  // the node byte reads as 0: the log CALLER0 is not there
       ""},
      {"binary bytes in the configuration",
       [](const SiftBoard& b) {
         std::vector<std::string> lines = BaseConfigLines();
         // The explicit length 14 is needed because the literal holds a NUL byte; building the
         // string from the bare char pointer would stop at that byte and drop the rest.
         lines.insert(lines.begin(), std::string("\x00\xFF\x1b[2J garbage", 14));
         // The literal is split before "Board" because a hex escape runs on through following hex
         // digits, so "\xFFB" would be read as one escape.
         lines.push_back(
             std::string("bbsname=Bad\x00\xFF"
                         "Board",
                         17));
         // Three more bytes, one of them NUL, are appended after the last line end, so the file
         // ends in a partial line of binary bytes.
         b.Write("SIFT/SIFT000.CFG", ConfigText(lines) + std::string("\xFE\xFF\x00", 3));
       },
       {},
       ""},
      {"a configuration of 201 lines",
       [](const SiftBoard& b) {
         // Comment lines pad the base configuration up to 201 lines, which the run must refuse at
         // the read step with error 9.
         std::vector<std::string> lines = BaseConfigLines();
         while (lines.size() < 201) lines.push_back("; comment");
         b.Write("SIFT/SIFT000.CFG", ConfigText(lines));
       },
       {StepText(step::kReadConfigFile)},
       "Error 9 has occured!"},
      {"an empty configuration",
       [](const SiftBoard& b) { b.Write("SIFT/SIFT000.CFG", ""); },
       {StepText(step::kLookUpConfigKey)},
       "Missing value for: handshake="},
      {"a number out of range",
       [](const SiftBoard& b) {
         std::vector<std::string> lines = BaseConfigLines();
         // The value 99999 is accepted as text but must be refused when the key is looked up, with
         // error 6.
         lines.push_back("scanerrorlevel=99999");
         b.Write("SIFT/SIFT000.CFG", ConfigText(lines));
       },
       {StepText(step::kLookUpConfigKey)},
       "Error 6 has occured!"},
      {"a four-digit conference",
       [](const SiftBoard& b) {
         // Only the conference field is set here; the run must still end normally with four digits
         // in it.
         b.Write("PCB/PCBOARD.SYS", sift_test::PcboardSys({.conference = 4321}));
       },
       {},
       ""},
      {"binary bytes in the description",
       [&](const SiftBoard& b) {
         // The length 10 counts the NUL and every escape byte; capturing by reference gives access
         // to padded.
         b.Write("PCB/UPDESC.1", padded + std::string("\x00\xFF\x9b\x1b[1;1H\r", 10) + "\r\n");
       },
       {},
       ""},
      {"an empty UPDESC file",
       [](const SiftBoard& b) { b.Write("PCB/UPDESC.1", ""); },
       {StepText(step::kReadUpdescDescription)},
       "Error 62 has occured!"},
      {"more than 30 description lines",
       [&](const SiftBoard& b) {
         std::string text = padded + "Text\r\n";
         // With the "Text" line, the file then holds 32 description lines, two over 30.
         for (int i = 0; i < 31; ++i) text += "more\r\n";
         b.Write("PCB/UPDESC.1", text);
       },
       {StepText(step::kReadUpdescDescription)},
       "Error 9 has occured!"},
      {"binary bytes in SERROR.DAT",
       [](const SiftBoard& b) {
         // The length 24 covers the embedded NUL; PCBOARD.DAT is removed next so that a report is
         // made and the damaged SERROR.DAT has to be read for its step description.
         b.Write("SIFT/SERROR.DAT", std::string("\x00\xFF,\x1b[2J\r\n700\n\xFE,\"unclosed", 24));
         b.Remove("PCB/PCBOARD.DAT");
       },
       {StepText(step::kLocatePcboardDat)},  // fields pair up across lines: "700" meets its
                                             // description "\xFE"
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh board per case, so damage from one case never reaches the next.
    SiftBoard board;
    c.damage(board);
    const auto result = board.Run(board.StandardArgs());
    EXPECT_EQ(result.exit_code, 0);
    // The 20-second bound catches a run that hangs on damaged input.
    EXPECT_LT(result.seconds, 20.0);
    // The whole list of FUBAR numbers is compared, so an extra or missing report fails the case.
    EXPECT_EQ(FubarNumbers(board.ErrorLog()), c.reports);
    if (!c.error_line.empty()) {
      // Streaming the whole error log shows what was written when the line is missing.
      EXPECT_NE(board.ErrorLog().find(c.error_line), std::string::npos) << board.ErrorLog();
    }
    // Even runs that end in a report must remove their work directory.
    EXPECT_FALSE(board.WorkDirLeft());
  }
}

TEST(BadInputTest, CallerTextCannotActOnTheTerminal) {
  SiftBoard board;
  const std::string padded = std::string(33, ' ').replace(0, 8, "FILE.ZIP");
  // Cursor movement, a title change and a key remapping, as a caller could type them.
  board.Write("PCB/UPDESC.1", padded +
                                  "A\x1b[2JB\x1b]0;title\x07"
                                  "C\x1b[0;\"dir\";13p\r\n");
  const auto result = board.Run(board.StandardArgs());
  // The caller's text is drawn at its place in bright cyan, with every ESC and BEL byte shown as a
  // space: "\x1b[2J" appears as " [2J".
  EXPECT_NE(result.console.find("\x1b[10;17H\x1b[1;36;40mA [2JB ]0;title C [0;\"dir\";13p"),
            std::string::npos);
  // Neither the title sequence nor the key remapping may reach the console in raw form.
  EXPECT_EQ(result.console.find("\x1b]0;"), std::string::npos);
  EXPECT_EQ(result.console.find("\x1b[0;\"dir\""), std::string::npos);
}

}  // namespace
