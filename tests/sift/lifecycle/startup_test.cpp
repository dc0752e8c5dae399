// The start-up paths of sift, run as a process on a board built in the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sift/run/step_codes.h"
#include "sift/run/work_directory.h"
#include "support/childscript.h"
#include "support/sift_board.h"
#include "support/testenv.h"

namespace {

using sift_test::BaseConfigLines;
using sift_test::ConfigText;
using sift_test::FubarNumbers;
using sift_test::StepText;
namespace step = sift::step;
using sift_test::PcboardSys;
using sift_test::SiftBoard;
using testing_support::ScopedEnv;

std::string ConfigWithBoardName(const std::string& name) {
  std::vector<std::string> lines = BaseConfigLines();
  lines.push_back("bbsname=" + name);
  return ConfigText(lines);
}

// The board name field as the frame shows it (centred in 52 columns at row 4, column 21).
bool ShowsBoardName(const std::string& console, const std::string& name) {
  return console.find("\x1b[4;21H") != std::string::npos && console.find(name) != std::string::npos;
}

TEST(StartupTest, ConferenceChoosesTheConfigurationFile) {
  struct Case {
    int conference;
    bool with_own_file;
    std::size_t sys_length;
    std::string board_name;
  };
  const Case cases[] = {
      {7, true, 144, "Conf007"},   {12, true, 144, "Conf012"},
      {123, true, 144, "Conf123"}, {1234, true, 144, "Conf000"},  // four digits: SIFT000
      {7, false, 144, "Conf000"},  // SIFT007.CFG missing: the fallback
      {12, true, 128, "Conf000"},  // a 128-byte PCBOARD.SYS has no conference: 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.conference) + " own file " + std::to_string(c.with_own_file) +
                 " length " + std::to_string(c.sys_length));
    SiftBoard board;
    board.Write("SIFT/SIFT000.CFG", ConfigWithBoardName("Conf000"));
    if (c.with_own_file) {
      for (const char* n : {"007", "012", "123", "234"}) {
        board.Write(std::string("SIFT/SIFT") + n + ".CFG",
                    ConfigWithBoardName(std::string("Conf") + n));
      }
    }
    board.Write("PCB/PCBOARD.SYS",
                PcboardSys({.conference = c.conference}).substr(0, c.sys_length));
    const auto result = board.Run(board.StandardArgs());
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_TRUE(ShowsBoardName(result.console, c.board_name));
    EXPECT_EQ(board.ErrorLog(), "");
    EXPECT_FALSE(board.WorkDirLeft());
  }
}

TEST(StartupTest, MissingBbsFilesEndInTheReportWithTheirStep) {
  struct Case {
    std::string missing;
    std::string step;
  };
  const Case cases[] = {
      {"PCB/PCBOARD.SYS", StepText(step::kLocatePcboardSys)},
      {"SIFT/SIFT000.CFG", StepText(step::kChooseConfigFile)},
      {"PCB/PCBOARD.DAT", StepText(step::kLocatePcboardDat)},
      {"LOG/CALLER1", StepText(step::kLocateCallerLog)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing);
    SiftBoard board;
    board.Remove(c.missing);
    const auto result = board.Run(board.StandardArgs());
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(FubarNumbers(board.ErrorLog()), std::vector<std::string>{c.step});
    EXPECT_NE(result.console.find("FUBAR Number: " + c.step), std::string::npos);
    EXPECT_FALSE(board.WorkDirLeft());
  }
}

TEST(StartupTest, CommandLineWords) {
  struct Case {
    std::vector<std::string> args;
    std::string step;   // of the report, "" for a run without one
    std::string error;  // the runtime error number of the report
  };
  const Case cases[] = {
      // Two blanks between words give an empty word: the BBS directory is then "\".
      {{"C:\\UP\\FILE.ZIP", "", "C:\\PCB", "C:\\SIFT"}, StepText(step::kLocatePcboardSys), "0"},
      // Too few words: the missing word is beyond the list (runtime error 9).
      {{"C:\\UP\\FILE.ZIP", "C:\\PCB"}, StepText(step::kReadCommandLine), "9"},
      // A fourth word other than LOCAL or TEST changes nothing.
      {{"C:\\UP\\FILE.ZIP", "C:\\PCB", "C:\\SIFT", "REMOTE"}, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.size());
    SiftBoard board;
    // Where the report finds SERROR.DAT depends on the home directory that was read.
    board.Write("PCB/SERROR.DAT", board.Read("SIFT/SERROR.DAT"));
    board.Write("NODE/SERROR.DAT", board.Read("SIFT/SERROR.DAT"));
    const auto result = board.Run(c.args);
    EXPECT_EQ(result.exit_code, 0);
    if (c.step.empty()) {
      EXPECT_EQ(board.ErrorLog(), "");
    } else {
      EXPECT_EQ(FubarNumbers(board.ErrorLog()), std::vector<std::string>{c.step});
      EXPECT_NE(board.ErrorLog().find("  Error " + c.error + " has occured!"), std::string::npos);
    }
  }
}

TEST(StartupTest, UpdescDescriptionAndNodeSuffix) {
  struct Case {
    std::string line90;
    std::string updesc_name;
    std::string log_name;
    std::string first_line;
    std::string shown;
  };
  const std::string padded = std::string(33, ' ').replace(0, 8, "FILE.ZIP");
  const Case cases[] = {
      {"4", "UPDESC.1", "CALLER1", padded + "Column 34 starts here", "Column 34 starts here"},
      // Line 90 reading 0: a single-node board, no suffix at all. sift asks for UPDESC.,
      // which is the file UPDESC as the board's DOS side stores it.
      {"0", "UPDESC", "CALLER", padded + "Single node", "Single node"},
      // Longer than 45 characters: cut.
      {"4", "UPDESC.1", "CALLER1", padded + std::string(50, 'x'), std::string(45, 'x') + "\x1b"},
      // A first line shorter than 34 characters gives the no-description text.
      {"4", "UPDESC.1", "CALLER1", "FILE.ZIP short", "LOCAL mode, or no description found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first_line);
    SiftBoard board;
    board.WritePcboardDat({{90, c.line90}});
    board.Remove("PCB/UPDESC.1");
    board.Remove("LOG/CALLER1");
    board.Write("PCB/" + c.updesc_name, c.first_line + "\r\nsecond line\r\n");
    board.Write("LOG/" + c.log_name, "");
    const auto result = board.Run(board.StandardArgs());
    EXPECT_EQ(board.ErrorLog(), "");
    EXPECT_NE(result.console.find("\x1b[10;17H\x1b[1;36;40m" + c.shown), std::string::npos);
  }
}

TEST(StartupTest, WithoutAnUpdescFileTheDescriptionIsTheDefault) {
  SiftBoard board;
  board.Remove("PCB/UPDESC.1");
  const auto result = board.Run(board.StandardArgs());
  EXPECT_NE(result.console.find("\x1b[10;17H\x1b[1;36;40mLOCAL mode, or no description found"),
            std::string::npos);
}

TEST(StartupTest, ProDoorDescription) {
  ScopedEnv door("PCBDOOR", "prodoor");  // upper-cased before the comparison
  const std::string listing =
      "C:\\UP\\OTHER.ZIP\r\n| Not this one\r\n\r\n"
      "C:\\UP\\XFILE.ZIP\r\n| Nor this, though it holds the name\r\n\r\n"
      "C:\\UP\\FILE.ZIP\r\n| The ProDoor description\r\n| line two\r\n\r\n";
  {
    SiftBoard board;
    board.Write("PCB/$DOOR.NAM", listing);
    const auto result = board.Run(board.StandardArgs());
    EXPECT_NE(result.console.find("\x1b[10;17H\x1b[1;36;40mThe ProDoor description"),
              std::string::npos);
    EXPECT_EQ(board.ErrorLog(), "");
  }
  {
    SiftBoard board;
    board.Write("PCB/$DOOR.NAM", "C:\\UP\\OTHER.ZIP\r\n| Not this one\r\n\r\n");
    const auto result = board.Run(board.StandardArgs());
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_NE(result.console.find("Unable to parse C:\\PCB\\$DOOR.NAM properly.  Aborting..."),
              std::string::npos);
    EXPECT_EQ(result.console.find("File Name:"), std::string::npos);  // no frame, no tests
    EXPECT_EQ(board.ErrorLog(), "");
    EXPECT_FALSE(board.WorkDirLeft());
  }
  {  // without $DOOR.NAM the run goes on with the default description
    SiftBoard board;
    const auto result = board.Run(board.StandardArgs());
    EXPECT_NE(result.console.find("LOCAL mode, or no description found"), std::string::npos);
  }
}

TEST(StartupTest, UploadNotReceived) {
  SiftBoard board;
  board.Write("PCB/PCBFAIL.TXT", "There is a problem with OLD.ZIP\r\n");
  const auto result = board.Run({"C:\\UP\\NOPE.ZIP", "C:\\PCB", "C:\\SIFT"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(result.console.find("\x1b[0m\x1b[2J"), std::string::npos);
  EXPECT_NE(result.console.find("\x1b[1;37;40mC:\\UP\\NOPE.ZIP\x1b[1;31;40m\a was not received."),
            std::string::npos);
  EXPECT_FALSE(board.Exists("PCB/PCBFAIL.TXT"));  // the old one is removed; no new one
  EXPECT_EQ(board.ErrorLog(), "");
  EXPECT_FALSE(board.WorkDirLeft());
}

TEST(StartupTest, ReceivedUploadShowsNameAndUser) {
  SiftBoard board;
  board.Write("UP/file.zip", board.Read("UP/FILE.ZIP"));
  board.Remove("UP/FILE.ZIP");
  const auto result = board.Run({"c:\\up\\file.zip", "c:\\pcb", "c:\\sift"});
  EXPECT_NE(result.console.find("\x1b[6;36H\x1b[0;30;47mFILE.ZIP"), std::string::npos);
  EXPECT_NE(result.console.find("\x1b[7;36H\x1b[0;30;47mJOHN CALLER"), std::string::npos);

  const auto local = board.Run(board.StandardArgs({"LOCAL"}));
  EXPECT_NE(local.console.find("\x1b[7;36H\x1b[0;30;47mSYSOP LOCAL MODE"), std::string::npos);
}

TEST(StartupTest, AnExistingWorkDirectoryIsWipedAndTheRunRemovesIt) {
  SiftBoard board;
  // A leftover of an interrupted run carries the stamp that sift put there.
  board.Write("NODE/SIFT.DIR/" + std::string(sift::kWorkDirStamp), "");
  board.Write("NODE/SIFT.DIR/OLD/LEFTOVER.TXT", "");
  ASSERT_TRUE(board.Exists("NODE/SIFT.DIR/OLD/LEFTOVER.TXT"));
  const auto result = board.Run(board.StandardArgs());
  EXPECT_EQ(board.ErrorLog(), "");
  EXPECT_FALSE(board.WorkDirLeft());

  // SIFTER names another one; a short name is no different from a long one.
  {
    ScopedEnv sifter("SIFTER", "C:\\WORKAREA");
    board.Run(board.StandardArgs());
    EXPECT_FALSE(board.Exists("WORKAREA"));
    EXPECT_EQ(board.ErrorLog(), "");
  }
  {
    ScopedEnv sifter("SIFTER", "X");
    board.Run(board.StandardArgs());
    EXPECT_FALSE(board.Exists("NODE/X"));
    EXPECT_EQ(board.ErrorLog(), "");
  }
  {  // a directory that sift did not make is refused and kept as it is
    board.Write("NODE/X/KEEP.TXT", "mine");
    ScopedEnv sifter("SIFTER", "X");
    board.Run(board.StandardArgs());
    EXPECT_EQ(board.Read("NODE/X/KEEP.TXT"), "mine");
    EXPECT_EQ(FubarNumbers(board.ErrorLog()),
              std::vector<std::string>{StepText(step::kPrepareRun)});
  }
}

TEST(StartupTest, EndOfRunRunsTheDeleteProgramThroughTheRunner) {
  SiftBoard board;
  // The runner records the command tail it was given, one argument a line.
  testing_support::WriteScript(board.Host("BIN/RUNNER"),
                               sift_test::UnpackingRunnerScript(board.root()) +
                                   "printf '%s\\n' \"$@\" >> '" +
                                   board.Host("runner.log").string() + "'");
  std::vector<std::string> lines = BaseConfigLines();
  lines.push_back("sshellpath=C:\\BIN\\RUNNER");
  board.Write("SIFT/SIFT000.CFG", ConfigText(lines));
  board.Run(board.StandardArgs());
  // The unpacking of the upload comes first; the delete program is the last run.
  const std::string log = board.Read("runner.log");
  const std::string delf = "C:\\BIN\\DELF\nSIFT.DIR\\*.*\n";
  ASSERT_GE(log.size(), delf.size());
  EXPECT_EQ(log.substr(log.size() - delf.size()), delf);
  EXPECT_FALSE(board.WorkDirLeft());
  EXPECT_EQ(board.ErrorLog(), "");
}

}  // namespace
