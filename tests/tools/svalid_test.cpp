/*
 * Checks the configuration checker. ReportLine formats one report row, JudgeKey gives a key's
 * verdict, FindKeyValue picks a key's value from the configuration lines, and SummaryLine counts
 * problems. RunSvalid combines them: it reads the named configuration and replaces SVALID.RPT with
 * one row per entry of kSvalidKeys, in that order, followed by the summary. Each fixture test runs
 * in a fresh temporary current directory with DOSDRIVES unset, and maps a drive letter itself
 * where it needs one.
 */
#include "tools/svalid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dosservices/text_lines.h"
#include "support/run_program.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::ScopedCwd;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;
using tools::Verdict;

std::string Spaces(std::size_t n) {
  return std::string(n, ' ');
}

// The verdict text starts in column 50. Before " OK!" the key and value are padded with blanks to
// 49 characters, and before the other verdicts, which have no leading blank, to 50. A longer pair
// breaks the line after the value and indents the next line by the same width. So a 50-character
// pair still gets "Invalid path or file!" on its own line, but wraps before " OK!".
TEST(SvalidReportLineTest, ColumnsAndTheWrapRule) {
  struct Case {
    const char* label;
    std::string key;
    std::string value;
    Verdict verdict;
    std::string line;
  };
  const std::string v41(41, 'X');  // "zippath=" + 41 characters = 49
  const Case cases[] = {
      {"ok", "agedays=", "30", Verdict::kOk, "agedays=30" + Spaces(39) + " OK!\r\n"},
      {"needs value", "scanparms=", "", Verdict::kNeedsValue,
       "scanparms= " + Spaces(39) + "Needs a value!\r\n"},
      {"invalid", "msgdir=", "D:\\SIFT\\MSGS\\", Verdict::kInvalidPath,
       "msgdir=D:\\SIFT\\MSGS\\" + Spaces(30) + "Invalid path or file!\r\n"},
      {"invalid, missing", "crcpath=", "", Verdict::kInvalidPath,
       "crcpath=" + Spaces(42) + "Invalid path or file!\r\n"},
      {"ok at 49", "zippath=", v41, Verdict::kOk, "zippath=" + v41 + " OK!\r\n"},
      {"ok at 50 wraps", "zippath=", v41 + "Y", Verdict::kOk,
       "zippath=" + v41 + "Y\r\n" + Spaces(49) + " OK!\r\n"},
      {"invalid at 50", "zippath=", v41 + "Y", Verdict::kInvalidPath,
       "zippath=" + v41 + "YInvalid path or file!\r\n"},
      {"invalid at 51 wraps", "zippath=", v41 + "YZ", Verdict::kInvalidPath,
       "zippath=" + v41 + "YZ\r\n" + Spaces(50) + "Invalid path or file!\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(tools::ReportLine(c.key, c.value, c.verdict), c.line);
  }
}

// Under commentpath=, SIFTER is accepted without looking for a file, while a path that doesn't
// exist fails. The same word under addfilepath= is tested as a path and fails.
TEST(SvalidJudgeTest, CommentPathSifterIsThePassBannerNotAFile) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  EXPECT_EQ(tools::JudgeKey("commentpath=", "SIFTER"), Verdict::kOk);
  EXPECT_EQ(tools::JudgeKey("commentpath=", "C:\\NO\\SUCH.TPL"), Verdict::kInvalidPath);
  EXPECT_EQ(tools::JudgeKey("addfilepath=", "SIFTER"), Verdict::kInvalidPath);
}

// Keys match regardless of case, and only at the very start of a line. A value is upper-cased and
// loses its outer spaces, except that bbsname= keeps its case. A line without "=" is never taken
// for its key.
TEST(SvalidKeyValueTest, LookupRules) {
  const std::vector<std::string> lines = {
      "; comment line", "ZipPath=   d:\\pkzip.exe  ",     " scanpath=D:\\SCAN.EXE", "agedays=10",
      "AGEDAYS=20",     "bbsname= The Mixed Case Board ", "zipparms=-x=y\t",        "unzipparms",
  };
  struct Case {
    const char* key;
    const char* value;
  };
  const Case cases[] = {
      {"zippath=", "D:\\PKZIP.EXE"},
      {"scanpath=", ""},   // a leading blank hides the key
      {"agedays=", "20"},  // the last line counts
      {"bbsname=", "The Mixed Case Board"},
      {"zipparms=", "-X=Y\t"},  // spaces only are stripped; the value runs from the first "="
      {"unzipparms=", ""},
      {"lstpath=", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(tools::FindKeyValue(lines, c.key), c.value);
  }
}

// Members are built in declaration order, so dir_ exists before cwd_ enters it.
class SvalidTest : public ::testing::Test {
 protected:
  TempDir dir_;
  ScopedCwd cwd_{dir_.path()};
  // Tests that need a drive declare their own ScopedEnv in the body, which is built after this one
  // and so takes effect for their run.
  ScopedEnv drives_{"DOSDRIVES", std::nullopt};

  // Every report must end in CRLF; the line counts below are taken from this split.
  std::vector<std::string> ReportLines() {
    const std::string report = ReadFile(dir_ / "SVALID.RPT");
    EXPECT_TRUE(report.ends_with("\r\n"));
    return dos::SplitTextLines(report);
  }
  // The report line of a key (the first line that starts with it).
  std::string LineOf(const std::vector<std::string>& lines, std::string_view key) {
    for (const std::string& line : lines) {
      if (line.starts_with(key)) return line;
    }
    // A placeholder that matches no expected line, so a missing key fails with its own name in the
    // output.
    return "(no line for " + std::string(key) + ")";
  }
};

// Worked case: "  agedays=30" begins with blanks and is never found, so agedays= gets "Needs a
// value!". faildir=none is shown as NONE and passes. The zippath= value loses its outer blanks and
// lower case, and still finds d:\pkzip.exe.
TEST_F(SvalidTest, CheckKindsAndVerdictsOfAWholeFile) {
  fs::create_directories(dir_ / "d" / "SIFT" / "msgs");
  fs::create_directories(dir_ / "d" / "SIFT" / "FAIL");
  WriteFile(dir_ / "d" / "pkzip.exe", "MZ");
  WriteFile(dir_ / "d" / "SIFT" / "CRC.ADS", "");
  // The drive letter is given in lower case, while the configuration uses both cases.
  ScopedEnv drives("DOSDRIVES", "d=" + (dir_ / "d").string());
  WriteFile(dir_ / "SIFT001.CFG",
            "handshake=2\r\n"
            "bbsname=My Board\r\n"
            "faildir=none\r\n"
            "msgdir=D:\\SIFT\\MSGS\\\r\n"
            "ZipPath=  d:\\pkzip.exe  \r\n"
            "crcpath=d:\\sift\\crc.ads\r\n"
            "lstpath=D:\\SIFT\\NAMES.LST\r\n"
            "addfilepath=D:\\SIFT\r\n"
            "tdcheckpath=NONE\r\n"
            "scanparms=\r\n"
            "  agedays=30\r\n");
  const tools::SvalidOutcome outcome = tools::RunSvalid("SIFT001.CFG");
  EXPECT_EQ(outcome.exit_code, 0);
  const std::vector<std::string> lines = ReportLines();
  // One row per known key, then the summary.
  ASSERT_EQ(lines.size(), tools::kSvalidKeys.size() + 1);
  std::size_t ok_lines = 0;
  for (std::size_t i = 0; i < tools::kSvalidKeys.size(); ++i) {
    SCOPED_TRACE(tools::kSvalidKeys[i]);
    EXPECT_TRUE(lines[i].starts_with(tools::kSvalidKeys[i]));
    if (lines[i].ends_with(" OK!")) ++ok_lines;
  }
  // Of the eleven keys given, six are OK; every other line is a problem.
  EXPECT_EQ(ok_lines, 6u);
  // The problem count is every key not judged OK, keys that are missing included.
  const std::string summary =
      tools::SummaryLine(tools::kSvalidKeys.size(), tools::kSvalidKeys.size() - ok_lines);
  EXPECT_EQ(lines.back(), summary);
  EXPECT_EQ(outcome.summary, summary);
  struct Case {
    const char* key;
    std::string line;
  };
  const Case cases[] = {
      {"handshake=", "handshake=2" + Spaces(38) + " OK!"},
      {"bbsname=", "bbsname=My Board" + Spaces(33) + " OK!"},
      {"faildir=", "faildir=NONE" + Spaces(37) + " OK!"},
      {"msgdir=", "msgdir=D:\\SIFT\\MSGS\\" + Spaces(30) + "Invalid path or file!"},
      {"zippath=", "zippath=D:\\PKZIP.EXE" + Spaces(29) + " OK!"},
      {"crcpath=", "crcpath=D:\\SIFT\\CRC.ADS" + Spaces(26) + " OK!"},
      {"lstpath=", "lstpath=D:\\SIFT\\NAMES.LST" + Spaces(25) + "Invalid path or file!"},
      // A directory is no file.
      {"addfilepath=", "addfilepath=D:\\SIFT" + Spaces(31) + "Invalid path or file!"},
      {"tdcheckpath=", "tdcheckpath=NONE" + Spaces(33) + " OK!"},
      {"scanparms=", "scanparms= " + Spaces(39) + "Needs a value!"},
      // Missing: a value key needs a value, a path key fails its test with the empty name.
      {"agedays=", "agedays= " + Spaces(41) + "Needs a value!"},
      {"scanpath=", "scanpath=" + Spaces(41) + "Invalid path or file!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(LineOf(lines, c.key), c.line);
  }
}

TEST(SvalidSummaryTest, CountsTheLinesThatAreNotOk) {
  struct Case {
    std::size_t keys;
    std::size_t problems;
    const char* line;
  };
  // Zero problems prints "all OK.", one takes the singular, and any other count takes the plural.
  const Case cases[] = {
      {34, 0, "34 keys checked: all OK."},
      {34, 1, "34 keys checked: 1 problem."},
      {34, 3, "34 keys checked: 3 problems."},
      {34, 35, "34 keys checked: 35 problems."},  // every key, and a file too long
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(tools::SummaryLine(c.keys, c.problems), c.line);
  }
}

// A configuration as the sample board's: every key OK, the summary last, and the same line on
// standard output.
TEST_F(SvalidTest, CleanFileEndsInAllOkOnTheReportAndTheConsole) {
  fs::create_directories(dir_ / "SIFT" / "FAIL");
  fs::create_directories(dir_ / "SIFT" / "MSGS");
  WriteFile(dir_ / "SIFT" / "PROG", "");
  ScopedEnv drives("DOSDRIVES", "C=" + dir_.path().string());
  std::string config;
  for (std::string_view key : tools::kSvalidKeys) {
    // Each kind of key gets a value that passes: keys ending in dir= get an existing directory,
    // keys ending in path= an existing file, and the rest "1".
    const std::string value = key.ends_with("dir=")    ? "C:\\SIFT\\FAIL"
                              : key.ends_with("path=") ? "C:\\SIFT\\PROG"
                                                       : "1";
    config += std::string(key) + value + "\r\n";
  }
  WriteFile(dir_ / "SIFT.CFG", config);
  // Runs the built program with SIFT.CFG as its argument and captures what it prints into out.txt.
  const testing_support::ProgramRun run =
      testing_support::RunBuiltProgram("svalid", {"SIFT.CFG"}, dir_.path(), dir_ / "out.txt");
  EXPECT_EQ(run.exit_code, 0);
  const std::string summary = std::to_string(tools::kSvalidKeys.size()) + " keys checked: all OK.";
  // The console line ends in a bare LF, while the same line in the report ends in CRLF.
  EXPECT_EQ(run.output, summary + "\n");
  const std::vector<std::string> lines = ReportLines();
  ASSERT_EQ(lines.size(), tools::kSvalidKeys.size() + 1);
  for (std::size_t i = 0; i < tools::kSvalidKeys.size(); ++i) {
    EXPECT_TRUE(lines[i].ends_with(" OK!")) << lines[i];
  }
  EXPECT_EQ(lines.back(), summary);
}

TEST_F(SvalidTest, DirectoryWithoutTrailingBackslashIsOk) {
  fs::create_directories(dir_ / "d" / "SIFT" / "MSGS");
  ScopedEnv drives("DOSDRIVES", "D=" + (dir_ / "d").string());
  // msgdir= appears twice and the last, lower-case line counts. faildir=D: is a bare drive and is
  // judged as its mapped root.
  WriteFile(dir_ / "S.CFG", "msgdir=D:\\SIFT\\MSGS\r\nmsgdir=d:\\sift\\msgs\r\nfaildir=D:\r\n");
  EXPECT_EQ(tools::RunSvalid("S.CFG").exit_code, 0);
  const std::vector<std::string> lines = ReportLines();
  EXPECT_EQ(LineOf(lines, "msgdir="), "msgdir=D:\\SIFT\\MSGS" + Spaces(30) + " OK!");
  EXPECT_EQ(LineOf(lines, "faildir="), "faildir=D:" + Spaces(39) + " OK!");
}

TEST_F(SvalidTest, FilesThatCannotBeCheckedGetAReportSayingSo) {
  fs::create_directory(dir_ / "ADIR");
  struct Case {
    const char* tail;
    const char* report;
  };
  // An empty tail, a missing file and a directory each give a report of one line, with exit code
  // 0.
  const Case cases[] = {
      {"", "No configuration file named! Syntax: SVALID [d:\\path\\]sift.cfg\r\n"},
      {"NOPE.CFG", "NOPE.CFG not found or cannot be read!\r\n"},
      {"ADIR", "ADIR not found or cannot be read!\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    // An old report is written first, so each case shows that the report is replaced, not appended
    // to.
    WriteFile(dir_ / "SVALID.RPT", "old report\r\n");
    const tools::SvalidOutcome outcome = tools::RunSvalid(c.tail);
    EXPECT_EQ(outcome.exit_code, 0);
    EXPECT_EQ(ReadFile(dir_ / "SVALID.RPT"), c.report);
    // The one line is its own summary: the console shows it.
    EXPECT_EQ(outcome.summary + "\r\n", c.report);
  }
}

// sift reads up to 200 lines, so a key on line 150 counts; past 200 the report says sift stops.
TEST_F(SvalidTest, LongFilesAreReadWholeAndPast200LinesFlagged) {
  std::string config;
  // Worked count: 149 comment lines plus the key line make 150 lines, within the 200 that sift
  // reads.
  for (int i = 1; i < 150; ++i) config += "; comment\r\n";
  config += "agedays=30\r\n";
  WriteFile(dir_ / "LONG.CFG", config);
  EXPECT_EQ(tools::RunSvalid("LONG.CFG").exit_code, 0);
  std::vector<std::string> lines = ReportLines();
  EXPECT_EQ(lines.size(), tools::kSvalidKeys.size() + 1);
  EXPECT_EQ(LineOf(lines, "agedays="), "agedays=30" + Spaces(39) + " OK!");
  // Every key except agedays= is missing, and each missing key is one problem.
  const std::size_t key_problems = tools::kSvalidKeys.size() - 1;
  EXPECT_EQ(lines.back(), tools::SummaryLine(tools::kSvalidKeys.size(), key_problems));

  // Adds 51 lines (150 through 200), making 201 lines.
  for (int i = 150; i < 201; ++i) config += "; comment\r\n";
  WriteFile(dir_ / "LONG.CFG", config);
  EXPECT_EQ(tools::RunSvalid("LONG.CFG").exit_code, 0);
  lines = ReportLines();
  ASSERT_EQ(lines.size(), tools::kSvalidKeys.size() + 2);
  EXPECT_EQ(lines[lines.size() - 2],
            "Too many lines! sift reads at most 200 lines; this file has 201.");
  // A file sift refuses to read is one more problem.
  EXPECT_EQ(lines.back(), tools::SummaryLine(tools::kSvalidKeys.size(), key_problems + 1));
}

TEST_F(SvalidTest, ReportThatCannotBeWrittenFailsWithExitCode1) {
  // With a directory in the report's place, the empty tail would otherwise give a one-line report
  // and exit code 0. The exit code 1 here comes only from the failed write.
  fs::create_directory(dir_ / "SVALID.RPT");
  const tools::SvalidOutcome outcome = tools::RunSvalid("");
  EXPECT_EQ(outcome.exit_code, 1);
  EXPECT_EQ(outcome.message, "SVALID: SVALID.RPT cannot be written");
}

}  // namespace
