// The work directory: sift empties or removes only a directory it made itself; every other
// place named by SIFTER is refused with the report of step 600 and left exactly as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sift/run/step_codes.h"
#include "sift/run/work_directory.h"
#include "support/childscript.h"
#include "support/run_program.h"
#include "support/sift_board.h"
#include "support/testenv.h"

namespace {

using sift_test::BaseConfigLines;
using sift_test::ConfigText;
using sift_test::FubarNumbers;
using sift_test::SiftBoard;
using sift_test::StepText;
using testing_support::ScopedEnv;
namespace step = sift::step;

// A canary in every directory of the board; all must be there, unchanged, after any run.
const std::vector<std::string> kCanaries = {"CANARY.TXT",     "PCB/CANARY.TXT",  "SIFT/CANARY.TXT",
                                            "UP/CANARY.TXT",  "NODE/CANARY.TXT", "LOG/CANARY.TXT",
                                            "OTHER/KEEP.TXT", "BIN/CANARY.TXT"};

void PlantCanaries(const SiftBoard& board) {
  for (const std::string& canary : kCanaries) board.Write(canary, "canary " + canary);
}

void ExpectCanariesAlive(const SiftBoard& board) {
  for (const std::string& canary : kCanaries) {
    ASSERT_TRUE(board.Exists(canary)) << canary;
    EXPECT_EQ(board.Read(canary), "canary " + canary);
  }
  for (const char* file : {"PCB/PCBOARD.SYS", "PCB/PCBOARD.DAT", "SIFT/SIFT000.CFG",
                           "SIFT/SERROR.DAT", "LOG/CALLER1"}) {
    EXPECT_TRUE(board.Exists(file)) << file;
  }
  // A refused work directory holds the upload for the sysop: kept, in its place or in the
  // fail directory, and PCBFail.Txt keeps the board from posting it.
  EXPECT_TRUE(board.Exists("UP/FILE.ZIP") || board.Exists("FAIL/FILE.ZIP"));
}

TEST(WorkDirectoryTest, PlacesThatAreOrHoldTheBoardAreRefused) {
  struct Case {
    std::string sifter;
    std::string reason;
  };
  // The current directory is C:\NODE; C: is the board's root.
  const Case cases[] = {
      {"C:\\.", ""},  // the drive-root forms: see below
      {"..\\..", ""},
      {".\\..", ""},
      {"C:/.", ""},
      {"C:\\", ""},
      {"\\", ""},
      {"..", ""},
      {"\\PCB", "it is the BBS directory"},
      {"..\\UP", "it is the upload's directory"},
      {"C:\\SIFT\\.", "it is the home directory"},
      {".", "it is the current directory"},
      {"C:\\NODE", "it is the current directory"},
      {"c:\\node\\..\\node", "it is the current directory"},
      {"C:\\OTHER", "it holds files that sift did not make"},
      {"X", "it holds files that sift did not make"},
      {"C:\\UP\\FILE.ZIP", "it is not a directory"},
      {"LINK", "it is the upload's directory"},  // a link to C:\UP is resolved first
      {"C:\\MISSING\\DIR", "its parent directory is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sifter);
    SiftBoard board;
    PlantCanaries(board);
    board.Write("NODE/X/KEEP.TXT", "mine");
    std::filesystem::create_directory_symlink(board.Host("UP"), board.Host("NODE/LINK"));
    ScopedEnv sifter("SIFTER", c.sifter);
    const auto result = board.Run(board.StandardArgs());

    EXPECT_EQ(result.exit_code, 0);
    ExpectCanariesAlive(board);
    EXPECT_EQ(board.Read("NODE/X/KEEP.TXT"), "mine");
    EXPECT_TRUE(std::filesystem::is_symlink(board.Host("NODE/LINK")));
    EXPECT_EQ(FubarNumbers(board.ErrorLog()),
              std::vector<std::string>{StepText(step::kPrepareRun)});
    const std::string named = "Work directory refused: " + c.sifter + " (";
    EXPECT_NE(board.ErrorLog().find(named), std::string::npos) << board.ErrorLog();
    // The drive-root forms all resolve to the board's root; which rule names it first is not
    // the point, only that it is refused.
    if (!c.reason.empty()) {
      EXPECT_NE(board.ErrorLog().find(named + c.reason + ")"), std::string::npos)
          << board.ErrorLog();
    }
    EXPECT_NE(result.console.find(named), std::string::npos);
  }
}

TEST(WorkDirectoryTest, WithoutDrivesMappedTheHostRootIsRefused) {
  // DOSDRIVES unset: C: is the host root. Only the refusing path is run: the board is reached
  // through its full host path, and SIFTER names the root or a directory holding the board.
  SiftBoard board;
  PlantCanaries(board);
  std::string dos_root = "C:" + board.root().string();
  for (char& c : dos_root) c = c == '/' ? '\\' : c;
  // The refusal holds the upload: its fail directory must be the board's, not the host's /FAIL.
  std::vector<std::string> config = sift_test::BaseConfigLines();
  config.push_back("faildir=" + dos_root + "\\FAIL");
  board.Write("SIFT/SIFT000.CFG", sift_test::ConfigText(config));
  const std::vector<std::string> forms = {"C:\\", "\\", "C:\\.", dos_root,
                                          dos_root + "\\NODE\\..\\.."};
  for (const std::string& sifter : forms) {
    SCOPED_TRACE(sifter);
    ScopedEnv drives("DOSDRIVES", std::nullopt);
    ScopedEnv sifter_env("SIFTER", sifter);
    ScopedEnv console("DOSCONSOLE", "raw");
    board.Remove("NODE/SIFT.ERR");
    testing_support::RunBuiltProgram(
        "sift", {dos_root + "\\UP\\FILE.ZIP", dos_root + "\\PCB", dos_root + "\\SIFT"},
        board.Host("NODE"), board.Host("console.out"));
    ExpectCanariesAlive(board);
    EXPECT_EQ(FubarNumbers(board.ErrorLog()),
              std::vector<std::string>{StepText(step::kPrepareRun)});
    EXPECT_NE(board.ErrorLog().find("Work directory refused: " + sifter + " (it "),
              std::string::npos)
        << board.ErrorLog();
  }
}

TEST(WorkDirectoryTest, OwnLeftoversAndEmptyDirectoriesAreUsedAndRemoved) {
  struct Case {
    std::string name;
    std::vector<std::string> before;  // files in C:\NODE\SIFT.DIR before the run
  };
  const std::string stamp = "NODE/SIFT.DIR/" + std::string(sift::kWorkDirStamp);
  const Case cases[] = {
      {"missing", {}},
      {"empty", {""}},
      {"leftover with the stamp", {stamp, "NODE/SIFT.DIR/OLD.TXT", "NODE/SIFT.DIR/SUB/DEEP.TXT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SiftBoard board;
    PlantCanaries(board);
    for (const std::string& file : c.before) {
      if (file.empty()) {
        std::filesystem::create_directory(board.Host("NODE/SIFT.DIR"));
      } else {
        board.Write(file, "old");
      }
    }
    // The runner of outside programs unpacks one member and records what the work directory
    // holds when the delete program is run at the end: the stamp and the member, nothing left
    // over.
    testing_support::WriteScript(board.Host("BIN/RUNNER"),
                                 sift_test::UnpackingRunnerScript(board.root()) + "ls -A '" +
                                     board.Host("NODE/SIFT.DIR").string() + "' > '" +
                                     board.Host("seen.txt").string() + "'");
    std::vector<std::string> lines = BaseConfigLines();
    lines.push_back("sshellpath=C:\\BIN\\RUNNER");
    board.Write("SIFT/SIFT000.CFG", ConfigText(lines));

    const auto result = board.Run(board.StandardArgs());
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(board.ErrorLog(), "");
    EXPECT_EQ(board.Read("seen.txt"), std::string(sift::kWorkDirStamp) + "\nREADME.TXT\n");
    EXPECT_FALSE(board.WorkDirLeft());
    ExpectCanariesAlive(board);
  }
}

TEST(WorkDirectoryTest, TheEndOfTheRunRemovesOnlyTheDirectoryItMade) {
  // While the delete program runs, the work directory is swapped for another directory that
  // holds files of its own (or for a link to the uploads): neither the end of the run nor the
  // error report's clean-up touches it.
  struct Case {
    std::string name;
    std::string swap;
  };
  const Case cases[] = {
      {"another directory", "mkdir SIFT.DIR && echo mine > SIFT.DIR/KEEP.TXT"},
      {"a link to the uploads", "ln -s ../UP SIFT.DIR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SiftBoard board;
    PlantCanaries(board);
    testing_support::WriteScript(board.Host("BIN/RUNNER"),
                                 "cd '" + board.Host("NODE").string() +
                                     "' && [ ! -e SWAPPED ] && : > SWAPPED && rm -rf SIFT.DIR && " +
                                     c.swap + "; exit 0");
    std::vector<std::string> lines = BaseConfigLines();
    lines.push_back("sshellpath=C:\\BIN\\RUNNER");
    board.Write("SIFT/SIFT000.CFG", ConfigText(lines));

    board.Run(board.StandardArgs());
    ExpectCanariesAlive(board);
    EXPECT_EQ(FubarNumbers(board.ErrorLog()),
              (std::vector<std::string>{StepText(step::kEndWorkDirectory),
                                        StepText(step::kReportWorkDirectoryStays)}));
    EXPECT_NE(board.ErrorLog().find("Work directory refused: SIFT.DIR (it is no longer the "
                                    "directory sift made)"),
              std::string::npos)
        << board.ErrorLog();
    if (c.name == "another directory") {
      EXPECT_EQ(board.Read("NODE/SIFT.DIR/KEEP.TXT"), "mine\n");
    }
  }
}

}  // namespace
