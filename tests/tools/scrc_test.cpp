/*
 * Tests scrc, which appends a line of CRC-32 and bare file name to a list file. The fixture runs
 * RunScrc in a temporary current directory with DOSDRIVES unset. A scripted console records the
 * output and feeds the answers, and Shown strips the colour codes that wrap every run's output.
 */
#include "tools/scrc.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>

#include "support/run_program.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::ScopedCwd;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

constexpr std::string_view kColourOn = "\x1b[0;1;36;40m";
constexpr std::string_view kColourOff = "\x1b[0m";

// A console that records what scrc shows and answers from a script (nothing = end of input).
struct ScriptedConsole {
  std::string shown;
  std::deque<std::optional<std::string>> answers;
  int questions = 0;

  // Both lambdas capture this, so the console must outlive each RunScrc call; the fixture keeps it
  // as a member.
  tools::ScrcConsole Console() {
    return {[this](std::string_view text) { shown += text; },
            [this]() -> std::optional<std::string> {
              ++questions;
              if (answers.empty()) return std::nullopt;
              auto answer = answers.front();
              answers.pop_front();
              return answer;
            }};
  }
};

class ScrcTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so the directory exists before ScopedCwd enters it.
  // They are destroyed in reverse, so the current directory is restored before the directory is
  // removed.
  TempDir dir_;
  ScopedCwd cwd_{dir_.path()};
  // Unsetting DOSDRIVES keeps a drive mapping from the outer environment from changing where names
  // resolve.
  ScopedEnv drives_{"DOSDRIVES", std::nullopt};
  ScriptedConsole console_;

  int Run(std::string_view tail) { return tools::RunScrc(tail, console_.Console()); }
  // What was shown between the colour set at start and the reset at the end.
  std::string Shown() const {
    EXPECT_TRUE(console_.shown.starts_with(kColourOn));
    EXPECT_TRUE(console_.shown.ends_with(kColourOff));
    // Keeps only the middle. kColourOn is 12 bytes and kColourOff is 4, so a 20-byte output yields
    // its bytes 12 to 15.
    return console_.shown.substr(kColourOn.size(),
                                 console_.shown.size() - kColourOn.size() - kColourOff.size());
  }
};

TEST_F(ScrcTest, UsageForEmptyQuestionMarkOrOneWord) {
  // An empty tail, a question mark or one word alone shows the usage and exits 0.
  const char* tails[] = {"", "?", "crc.ads"};
  for (const char* tail : tails) {
    SCOPED_TRACE(tail);
    console_.shown.clear();
    EXPECT_EQ(Run(tail), 0);
    EXPECT_EQ(Shown(), tools::ScrcUsageText());
  }
  EXPECT_EQ(console_.questions, 0);
  EXPECT_FALSE(fs::exists(dir_ / "CRC.ADS"));
}

TEST_F(ScrcTest, UsageTextLineForLine) {
  const std::string usage(tools::ScrcUsageText());
  EXPECT_EQ(usage,
            "SCRC.EXE\n\nPlaces file CRC-32 values and file names into a\n"
            "user defined text file.  Supports Sifter Plus.\n\nSyntax:\n\n"
            "SCRC [d:\\path\\]crc.ads [d:\\path\\]filename.ext\n\n"
            "Where crc.ads is the text file to contain CRC-32\n"
            "values, and filename.ext is the file to test.\n\n"
            "Paths are optional if you are in the directory\n"
            "containing the text file (crc.ads) or the\n"
            "file for which you are obtaining the CRC-32\n\n");
}

TEST_F(ScrcTest, CheckValueAppendedToExistingList) {
  WriteFile(dir_ / "test.txt", "123456789");
  WriteFile(dir_ / "crc.ads", "ABC1234,OLD.TXT\r\n");
  // The tail is upper-cased; the host names in lower case are still found.
  EXPECT_EQ(Run("crc.ads test.txt"), 0);
  EXPECT_EQ(ReadFile(dir_ / "crc.ads"), "ABC1234,OLD.TXT\r\nCBF43926,TEST.TXT\r\n");
  EXPECT_EQ(Shown(), "\nCBF43926,TEST.TXT appended to CRC.ADS\n\n");
  EXPECT_EQ(console_.questions, 0);
}

TEST_F(ScrcTest, LeadingZeroDigitsAreDropped) {
  WriteFile(dir_ / "AD13", "AD13");      // CRC-32 0CF2A3FC
  WriteFile(dir_ / "AD6190", "AD6190");  // CRC-32 0001132F
  WriteFile(dir_ / "CRC.ADS", "");
  EXPECT_EQ(Run("CRC.ADS AD13"), 0);
  EXPECT_EQ(Run("CRC.ADS AD6190"), 0);
  // Each run appends one line. The leading zero of 0CF2A3FC and the three leading zeros of
  // 0001132F are dropped.
  EXPECT_EQ(ReadFile(dir_ / "CRC.ADS"), "CF2A3FC,AD13\r\n1132F,AD6190\r\n");
}

TEST_F(ScrcTest, DirectoryInTheFileWordLeavesOnlyTheName) {
  fs::create_directories(dir_ / "d" / "ADS");
  WriteFile(dir_ / "d" / "ADS" / "bbsad.txt", "123456789");
  WriteFile(dir_ / "LIST.ADS", "");
  // D: maps to the d directory, so d:\ads\bbsad.txt resolves there while the list keeps only
  // BBSAD.TXT. Words after the second are ignored.
  ScopedEnv drives("DOSDRIVES", "D=" + (dir_ / "d").string());
  EXPECT_EQ(Run("list.ads d:\\ads\\bbsad.txt extra words"), 0);
  EXPECT_EQ(ReadFile(dir_ / "LIST.ADS"), "CBF43926,BBSAD.TXT\r\n");
  EXPECT_EQ(Shown(), "\nCBF43926,BBSAD.TXT appended to LIST.ADS\n\n");
}

TEST_F(ScrcTest, MissingFileToTestShowsItsMessageAndTheUsage) {
  WriteFile(dir_ / "CRC.ADS", "");
  EXPECT_EQ(Run("CRC.ADS NOPE.TXT"), 0);
  // The missing-file message is followed by the usage, the list stays empty, and the exit code is
  // still 0.
  EXPECT_EQ(Shown(), "\nNOPE.TXT not found to test...\n\n" + std::string(tools::ScrcUsageText()));
  EXPECT_EQ(ReadFile(dir_ / "CRC.ADS"), "");
}

TEST_F(ScrcTest, TwoBlanksInARowGiveAnEmptySecondWord) {
  WriteFile(dir_ / "TEST.TXT", "123456789");
  EXPECT_EQ(Run("CRC.ADS  TEST.TXT"), 0);
  // The tail is split at each single blank, so the second word is empty and the message begins
  // with a blank.
  EXPECT_EQ(Shown(), "\n not found to test...\n\n" + std::string(tools::ScrcUsageText()));
}

TEST_F(ScrcTest, MissingListAsksAndOnlyNDeclines) {
  struct Case {
    const char* label;
    std::optional<std::string> answer;
    bool creates;
  };
  // Only an answer that is exactly n or N declines. NO, an empty line, a leading blank or end of
  // input all create the list.
  const Case cases[] = {
      {"n", "n", false},
      {"N", "N", false},
      {"NO", "NO", true},
      {"empty", "", true},
      {"y", "y", true},
      {"blank n", " n", true},
      {"end of input", std::nullopt, true},
  };
  WriteFile(dir_ / "TEST.TXT", "123456789");
  const std::string question = "\a\nNEW.ADS CRC text file not found\nShall I create it for you? ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove(dir_ / "NEW.ADS");
    console_ = {};
    console_.answers.push_back(c.answer);
    EXPECT_EQ(Run("NEW.ADS TEST.TXT"), 0);
    EXPECT_EQ(console_.questions, 1);
    if (c.creates) {
      EXPECT_EQ(Shown(), question + "\nCBF43926,TEST.TXT appended to NEW.ADS\n\n");
      EXPECT_EQ(ReadFile(dir_ / "NEW.ADS"), "CBF43926,TEST.TXT\r\n");
    } else {
      EXPECT_EQ(Shown(), question + std::string(tools::ScrcUsageText()));
      EXPECT_FALSE(fs::exists(dir_ / "NEW.ADS"));
    }
  }
}

TEST_F(ScrcTest, TwoRunsAppendTheSameLineTwice) {
  WriteFile(dir_ / "TEST.TXT", "123456789");
  WriteFile(dir_ / "CRC.ADS", "");
  EXPECT_EQ(Run("CRC.ADS TEST.TXT"), 0);
  EXPECT_EQ(Run("CRC.ADS TEST.TXT"), 0);
  EXPECT_EQ(ReadFile(dir_ / "CRC.ADS"), "CBF43926,TEST.TXT\r\nCBF43926,TEST.TXT\r\n");
}

// An empty file has no CRC to identify it by (sift never matches empty members either): the list
// gets nothing, but a list the sysop agreed to create is still created.
TEST_F(ScrcTest, EmptyFileAppendsNothing) {
  WriteFile(dir_ / "EMPTY.TXT", "");
  WriteFile(dir_ / "CRC.ADS", "X,Y\r\n");
  EXPECT_EQ(Run("CRC.ADS EMPTY.TXT"), 0);
  EXPECT_EQ(Shown(), "\nEMPTY.TXT is empty: nothing appended to CRC.ADS\n\n");
  EXPECT_EQ(ReadFile(dir_ / "CRC.ADS"), "X,Y\r\n");

  // The missing list is still asked about. With no scripted answer, end of input counts as yes, so
  // NEW.ADS is created empty.
  console_ = {};
  EXPECT_EQ(Run("NEW.ADS EMPTY.TXT"), 0);
  EXPECT_TRUE(fs::exists(dir_ / "NEW.ADS"));
  EXPECT_EQ(ReadFile(dir_ / "NEW.ADS"), "");
}

TEST_F(ScrcTest, ListThatCannotBeOpenedFailsWithExitCode1) {
  WriteFile(dir_ / "TEST.TXT", "123456789");
  fs::create_directory(dir_ / "LIST.DIR");
  // A directory under the list's name cannot be opened for appending; this is the one case here
  // that exits 1.
  console_.answers.push_back("Y");
  EXPECT_EQ(Run("LIST.DIR TEST.TXT"), 1);
  EXPECT_TRUE(Shown().ends_with("\nLIST.DIR cannot be opened for appending\n\n"));
}

// The program itself, with standard input closed: end of input is an empty answer, so the list
// is created.
TEST(ScrcProgramTest, RunsWithTheJoinedArgumentsAndClosedInput) {
  TempDir dir;
  WriteFile(dir / "test.txt", "123456789");
  ScopedEnv console("DOSCONSOLE", "raw");
  ScopedEnv drives("DOSDRIVES", std::nullopt);
  const testing_support::ProgramRun run = testing_support::RunBuiltProgram(
      "scrc", {"crc.ads", "test.txt"}, dir.path(), dir / "screen.out");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(ReadFile(dir / "CRC.ADS"), "CBF43926,TEST.TXT\r\n");
  // Closed input answers the create question, so the output goes straight on to the appended line.
  EXPECT_EQ(run.output, std::string(kColourOn) +
                            "\a\nCRC.ADS CRC text file not found\nShall I create it for you? "
                            "\nCBF43926,TEST.TXT appended to CRC.ADS\n\n" +
                            std::string(kColourOff));
}

}  // namespace
