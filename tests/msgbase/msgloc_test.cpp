#include "msgbase/msgloc.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using msgbase::MSGLOC;
using msgbase::MsglocResult;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

// A board on drive C: with PCBOARD.DAT naming C:\PCB\CNAMES, a names file of three
// conferences, and message bases for conferences 0 and 2 only.
class MsglocTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "PCB" / "MAIN");
    fs::create_directories(dir_ / "PCB" / "CONF2");
    WriteFile(dir_ / "PCB" / "MAIN" / "MSGS", "");
    WriteFile(dir_ / "PCB" / "CONF2" / "MSGS", "");
    WriteDat(31, true);
    WriteNames(3 * 33);
  }

  void WriteDat(int lines, bool last_line_end) {
    std::string dat;
    for (int i = 1; i <= lines; ++i) {
      dat += i == 31 ? "C:\\PCB\\CNAMES" : "line " + std::to_string(i);
      if (i < lines || last_line_end) dat += "\r\n";
    }
    WriteFile(dir_ / "PCB" / "PCBOARD.DAT", dat);
  }

  void WriteNames(int lines) {
    const std::string bases[] = {"C:\\PCB\\MAIN\\MSGS", "C:\\PCB\\CONF1\\MSGS",
                                 "C:\\PCB\\CONF2\\MSGS"};
    std::string names;
    for (int i = 1; i <= lines; ++i) {
      const int conference = (i - 1) / 33;
      names += (i - 1) % 33 == 9 ? bases[conference] : "conf " + std::to_string(conference);
      names += "\r\n";
    }
    WriteFile(dir_ / "PCB" / "CNAMES", names);
  }

  MsglocResult Locate(int conference) { return MSGLOC("C:\\PCB\\PCBOARD.DAT", conference); }

  TempDir dir_;
  ScopedEnv drives_{"DOSDRIVES", "C=" + dir_.path().string()};
};

TEST_F(MsglocTest, ConferencesOfTheNamesFile) {
  struct Case {
    int conference;
    MsglocResult expected;
  } cases[] = {
      {0, {0, "C:\\PCB\\MAIN\\MSGS"}},   // line 10
      {1, {1, "C:\\PCB\\CONF1\\MSGS"}},  // line 43 names a base that does not exist
      {2, {0, "C:\\PCB\\CONF2\\MSGS"}},  // line 76
      {3, {1, ""}},                      // past the end of the names file
      {-1, {1, ""}},
      {993, {1, ""}},  // beyond the board's 16-bit line arithmetic
      {40000, {1, ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.conference);
    EXPECT_EQ(Locate(c.conference), c.expected);
  }
}

TEST_F(MsglocTest, PcboardDatLength) {
  WriteDat(30, true);
  EXPECT_EQ(Locate(0).result, 1);
  WriteDat(31, false);  // the 31st line without a line end is enough
  EXPECT_EQ(Locate(0), (MsglocResult{0, "C:\\PCB\\MAIN\\MSGS"}));
  fs::remove(dir_ / "PCB" / "PCBOARD.DAT");
  EXPECT_EQ(Locate(0).result, 1);
}

TEST_F(MsglocTest, NamesFileThatEndsEarlyOrIsMissing) {
  WriteNames(2 * 33 + 9);  // conference 2's block stops right before its base line
  EXPECT_EQ(Locate(2), (MsglocResult{1, ""}));
  EXPECT_EQ(Locate(0).result, 0);
  fs::remove(dir_ / "PCB" / "CNAMES");
  EXPECT_EQ(Locate(0).result, 1);
}

TEST_F(MsglocTest, LinesAreTakenWhole) {
  std::string names = testing_support::ReadFile(dir_ / "PCB" / "CNAMES");
  names.replace(names.find("C:\\PCB\\MAIN\\MSGS"), 16, "C:\\PCB\\MAIN\\MSGS ");
  WriteFile(dir_ / "PCB" / "CNAMES", names);
  EXPECT_EQ(Locate(0), (MsglocResult{1, "C:\\PCB\\MAIN\\MSGS "}));
}

}  // namespace
