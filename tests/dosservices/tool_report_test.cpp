/*
 * Tests the tool report. IsToolFault and ToolFaultMeaning classify exit codes. WriteToolReport
 * appends "kind: text" lines to the file named by SIFT_TOOL_REPORT, and ParseToolReport sorts such
 * lines back into faults, viruses, duplicates and notes. Writing happens only to a file that
 * already exists and is not a link; in every other case it does nothing.
 */
#include "dosservices/tool_report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

TEST(ToolReport, FaultRangeAndMeanings) {
  // Faults are 200 to 255 and -254; lower codes are the tool's verdict, and 256 lies outside the
  // range.
  EXPECT_FALSE(dos::IsToolFault(0));
  EXPECT_FALSE(dos::IsToolFault(1));
  EXPECT_FALSE(dos::IsToolFault(102));  // an adapter's "damaged": a verdict on the upload
  EXPECT_FALSE(dos::IsToolFault(199));
  EXPECT_TRUE(dos::IsToolFault(200));
  EXPECT_TRUE(dos::IsToolFault(222));
  EXPECT_TRUE(dos::IsToolFault(255));
  EXPECT_TRUE(dos::IsToolFault(-254));  // RunProgram could not start it
  EXPECT_FALSE(dos::IsToolFault(256));
  EXPECT_EQ(dos::ToolFaultMeaning(206), "the disk is full");
  EXPECT_EQ(dos::ToolFaultMeaning(207), "the scanner has no virus database");
  EXPECT_EQ(dos::ToolFaultMeaning(222), "the runner could not start the program");
  EXPECT_EQ(dos::ToolFaultMeaning(230), "the runner could not start the program");
  EXPECT_EQ(dos::ToolFaultMeaning(255), "the tool was killed or crashed");
  // 222, 230 and 240 share one meaning, while 252 and 255 each have their own.
  EXPECT_EQ(dos::ToolFaultMeaning(240), "the runner could not start the program");
  EXPECT_EQ(dos::ToolFaultMeaning(252), "the tool could not do its job");
  EXPECT_EQ(dos::ToolFaultMeaning(-254), "the program could not be started");
  // A code outside the fault range has no meaning text.
  EXPECT_EQ(dos::ToolFaultMeaning(2), "");
  // Every code in the range must have a meaning, so a new fault code needs its text too.
  for (int code = dos::kToolFaultFirst; code <= dos::kToolFaultLast; ++code) {
    EXPECT_FALSE(dos::ToolFaultMeaning(code).empty()) << code;
  }
}

TEST(ToolReport, LinesAreAppendedWholeWithControlCharactersBlanked) {
  TempDir tmp;
  const fs::path report = tmp / "report.txt";
  // The file is made first, since WriteToolReport never creates it.
  WriteFile(report, "");
  ScopedEnv variable("SIFT_TOOL_REPORT", report.string());
  dos::WriteToolReport("fault", "dos-arj: cannot start arj: No such file or directory");
  // Each control byte becomes one blank, so the CR LF pair turns into two blanks and the text
  // stays on one line.
  dos::WriteToolReport("virus", "Eicar\x1b[2J\r\nNext");
  dos::WriteToolReport("duplicate", "C:\\FILES\\GAME.ZIP");
  EXPECT_EQ(ReadFile(report),
            "fault: dos-arj: cannot start arj: No such file or directory\n"
            "virus: Eicar [2J  Next\n"
            "duplicate: C:\\FILES\\GAME.ZIP\n");
}

TEST(ToolReport, NothingIsWrittenWithoutTheVariableOrTheFile) {
  TempDir tmp;
  {
    ScopedEnv unset("SIFT_TOOL_REPORT", std::nullopt);
    dos::WriteToolReport("fault", "no report file named");
  }
  {
    ScopedEnv empty("SIFT_TOOL_REPORT", "");
    dos::WriteToolReport("fault", "an empty name");
  }
  {
    // The file is sift's to make: a report file that is not there is not created.
    ScopedEnv missing("SIFT_TOOL_REPORT", (tmp / "missing.txt").string());
    dos::WriteToolReport("fault", "no such file");
    EXPECT_FALSE(fs::exists(tmp / "missing.txt"));
  }
  {
    // Never written through a symbolic link.
    WriteFile(tmp / "elsewhere.txt", "");
    fs::create_symlink(tmp / "elsewhere.txt", tmp / "link.txt");
    ScopedEnv link("SIFT_TOOL_REPORT", (tmp / "link.txt").string());
    dos::WriteToolReport("fault", "through a link");
    EXPECT_EQ(ReadFile(tmp / "elsewhere.txt"), "");
  }
  // Only elsewhere.txt and link.txt are left, so no case made a report file.
  EXPECT_EQ(
      std::vector<fs::path>(fs::directory_iterator(tmp.path()), fs::directory_iterator()).size(),
      2u);
}

TEST(ToolReport, ParsedByKind) {
  // A CRLF end is stripped. An unknown kind, a line without a colon and a fault with empty text
  // are dropped, while a last line without an end still counts.
  const dos::ToolReport report = dos::ParseToolReport(
      "fault: dos-unzip: unzip answered 50: the disk is full\r\n"
      "virus: Eicar-Test-Signature\n"
      "virus: Win.Test.Other\n"
      "duplicate: C:\\FILES\\GAME.ZIP\n"
      "note: something worth the log\n"
      "strange: an unknown kind\n"
      "no separator at all\n"
      "fault: \n"
      "fault: last line without an end");
  EXPECT_EQ(report.faults,
            (std::vector<std::string>{"dos-unzip: unzip answered 50: the disk is full",
                                      "last line without an end"}));
  EXPECT_EQ(report.viruses, (std::vector<std::string>{"Eicar-Test-Signature", "Win.Test.Other"}));
  EXPECT_EQ(report.duplicates, std::vector<std::string>{"C:\\FILES\\GAME.ZIP"});
  EXPECT_EQ(report.notes, std::vector<std::string>{"something worth the log"});
  EXPECT_TRUE(dos::ParseToolReport("").faults.empty());
}

}  // namespace
