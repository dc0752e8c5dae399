// Set-up mistakes of a new sysop: each one leaves an entry in SIFT.ERR and a line in the system
// log instead of a silent exit; `sift` without arguments or with --help shows its usage.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dosservices/text_lines.h"
#include "sift/run/step_codes.h"
#include "support/run_program.h"
#include "support/sift_board.h"
#include "support/small_disk.h"
#include "support/syslog_listener.h"
#include "support/testenv.h"

namespace {

using sift_test::FubarNumbers;
using sift_test::SiftBoard;
using sift_test::StepText;
using testing_support::ScopedEnv;
namespace step = sift::step;

struct Outcome {
  std::string console;
  std::vector<std::string> log_lines;  // what reached the system log
};

// Runs sift in C:\NODE with the given DOSDRIVES (nothing: unset) and a log socket of its own.
Outcome RunWithDrives(const SiftBoard& board, const std::vector<std::string>& args,
                      std::optional<std::string> drives) {
  testing_support::SyslogListener log(board.Host("log.sock"));
  ScopedEnv syslog("DOSSYSLOG", log.path().string());
  ScopedEnv dosdrives("DOSDRIVES", drives);
  ScopedEnv console("DOSCONSOLE", "raw");
  const testing_support::ProgramRun run =
      testing_support::RunBuiltProgram("sift", args, board.Host("NODE"), board.Host("console.out"));
  EXPECT_EQ(run.exit_code, 0);
  // A datagram to a local socket is queued before sendto returns: the child has sent all it
  // will.
  return {run.output, log.Lines(100)};
}

TEST(SetupMistakesTest, EachMistakeIsReportedAndLogged) {
  struct Case {
    std::string name;
    std::function<void(const SiftBoard&)> setup;
    std::vector<std::string> args;  // empty: the standard command line
    std::optional<std::string> drives;
    std::string step;
    std::string in_report;  // a text of the SIFT.ERR entry
  };
  const std::string kMapped = "C=";  // completed with the board's root below
  const Case cases[] = {
      {"SERROR.DAT missing",
       [](const SiftBoard& b) {
         b.Remove("SIFT/SERROR.DAT");
         b.Remove("PCB/PCBOARD.DAT");
       },
       {},
       kMapped,
       StepText(step::kLocatePcboardDat),
       "Occured while: SERROR.DAT was not found in C:\\SIFT\\\r\n"},
      {"a wrong home directory",
       [](const SiftBoard&) {},
       {"C:\\UP\\FILE.ZIP", "C:\\PCB", "C:\\SIFTX"},
       kMapped,
       StepText(step::kChooseConfigFile),
       "Occured while: SERROR.DAT was not found in C:\\SIFTX\\\r\n"},
      {"DOSDRIVES unset",
       [](const SiftBoard&) {},
       {},
       std::nullopt,
       StepText(step::kLocatePcboardSys),
       "SERROR.DAT was not found in C:\\SIFT\\"},
      {"DOSDRIVES mistyped",
       [](const SiftBoard&) {},
       {},
       "C:",
       StepText(step::kReadCommandLine),
       "is not LETTER=DIRECTORY"},
      {"DOSDRIVES naming a missing directory",
       [](const SiftBoard&) {},
       {},
       "D=/nonexistent/x;C=",
       StepText(step::kReadCommandLine),
       "DOSDRIVES drive D: directory /nonexistent/x is missing"},
      {"two arguments",
       [](const SiftBoard&) {},
       {"C:\\UP\\FILE.ZIP", "C:\\PCB"},
       kMapped,
       StepText(step::kReadCommandLine),
       "Error 9 has occured!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SiftBoard board;
    c.setup(board);
    std::optional<std::string> drives = c.drives;
    if (drives && drives->ends_with("C=")) *drives += board.root().string();
    if (drives && *drives == "C:") *drives += board.root().string();
    const Outcome outcome =
        RunWithDrives(board, c.args.empty() ? board.StandardArgs() : c.args, drives);

    EXPECT_EQ(FubarNumbers(board.ErrorLog()), std::vector<std::string>{c.step});
    EXPECT_NE(board.ErrorLog().find(c.in_report), std::string::npos) << board.ErrorLog();
    EXPECT_NE(outcome.console.find("FUBAR Number: " + c.step), std::string::npos);
    ASSERT_EQ(outcome.log_lines.size(), 1u);
    const std::string& line = outcome.log_lines.front();
    EXPECT_NE(line.find(" sift["), std::string::npos) << line;
    // Once the upload is found (after the command line), a mistake holds it for the sysop:
    // user facility, warning; before that, or when the upload cannot be found (without
    // DOSDRIVES C: is the host root), the run ends in a plain error.
    const bool held = c.step != StepText(step::kReadCommandLine) && c.name != "DOSDRIVES unset";
    EXPECT_TRUE(line.starts_with(held ? "<12>" : "<11>")) << line;
    EXPECT_NE(line.find(held ? ": held for the SysOp: error " : ": error "), std::string::npos)
        << line;
    EXPECT_EQ(board.Exists("PCB/PCBFail.Txt"), held);
    EXPECT_NE(line.find(" at step " + c.step + " ("), std::string::npos) << line;
  }
}

TEST(SetupMistakesTest, TheReportKeepsItsFormatWithoutStepDescriptions) {
  SiftBoard board;
  board.Remove("SIFT/SERROR.DAT");
  board.Remove("LOG/CALLER1");
  RunWithDrives(board, board.StandardArgs(), "C=" + board.root().string());
  const std::vector<std::string> lines = dos::SplitTextLines(board.ErrorLog());
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_TRUE(lines[0].ends_with("  Error 0 has occured!")) << lines[0];
  EXPECT_EQ(lines[1], "FUBAR Number: 820");
  EXPECT_EQ(lines[2], "Occured while: SERROR.DAT was not found in C:\\SIFT\\");
  EXPECT_EQ(lines[3], "Held for the SysOp: the run ended in this error");
  EXPECT_EQ(lines[4], std::string(67, '='));
}

TEST(SetupMistakesTest, FileErrorsNameTheHostPathAndTheHostError) {
  SiftBoard board;
  // A PCBOARD.SYS that opens as a regular file but cannot be read: the kernel answers every
  // read of this file at offset 0 with an I/O error.
  board.Remove("PCB/PCBOARD.SYS");
  std::filesystem::create_symlink("/proc/self/mem", board.Host("PCB/PCBOARD.SYS"));
  const Outcome outcome = RunWithDrives(board, board.StandardArgs(), "C=" + board.root().string());
  EXPECT_EQ(FubarNumbers(board.ErrorLog()),
            std::vector<std::string>{StepText(step::kReadPcboardSys)});
  ASSERT_EQ(outcome.log_lines.size(), 1u);
  EXPECT_NE(outcome.log_lines.front().find("; file C:\\PCB\\PCBOARD.SYS (" +
                                           board.Host("PCB/PCBOARD.SYS").string() +
                                           "): Input/output error"),
            std::string::npos)
      << outcome.log_lines.front();
}

TEST(SetupMistakesTest, APathOnADriveDosdrivesDoesNotMapIsExplained) {
  // The board is reached through the host root (DOSDRIVES unset), through D: or through C:; a
  // program or file that the report names then lies on a drive that DOSDRIVES maps or not. A
  // program whose directory is missing maps to no host path, so only the note tells the sysop
  // that C:\SIFTBIN was looked for at the host root.
  enum class Reach { kHostRoot, kDriveD, kDriveC };
  struct Case {
    std::string name;
    Reach reach;
    std::string runner;        // sshellpath=, the first program checked
    bool plant_fail_file_dir;  // a directory where PCBFail.Txt is written: a file error
    std::string in_report;     // the report's line naming the path, from its start
    std::string note;          // empty: no note
  };
  const Case cases[] = {
      {"program, DOSDRIVES unset", Reach::kHostRoot, "C:\\SIFTBIN\\RUNNER", false,
       "Held for the SysOp: sshellpath= C:\\SIFTBIN\\RUNNER: No such file",
       "DOSDRIVES is not set: C: is the host root /"},
      {"program on C:, only D: mapped", Reach::kDriveD, "C:\\SIFTBIN\\RUNNER", false,
       "Held for the SysOp: sshellpath= C:\\SIFTBIN\\RUNNER: No such file",
       "DOSDRIVES does not map C: (only D:): C: is the host root /"},
      {"program on Q:", Reach::kDriveC, "Q:\\BIN\\RUNNER", false,
       "Held for the SysOp: sshellpath= Q:\\BIN\\RUNNER: ",
       "DOSDRIVES does not map Q: (only C:): Q: is not a drive"},
      {"program on a mapped drive", Reach::kDriveC, "C:\\BIN\\MISSING", false,
       "Held for the SysOp: sshellpath= C:\\BIN\\MISSING (", ""},
      {"file error, DOSDRIVES unset", Reach::kHostRoot, "C:\\BIN\\NORUNNER", true, "file C:\\",
       "DOSDRIVES is not set: C: is the host root /"},
      {"file error on a mapped drive", Reach::kDriveC, "C:\\BIN\\NORUNNER", true, "file C:\\", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SiftBoard board;
    std::optional<std::string> drives;
    std::string drive = "C:";
    if (c.reach == Reach::kHostRoot) {
      drive += board.root().string();
      for (char& ch : drive) ch = ch == '/' ? '\\' : ch;
    } else {
      drives = (c.reach == Reach::kDriveD ? "D=" : "C=") + board.root().string();
      if (c.reach == Reach::kDriveD) drive = "D:";
    }
    // The board's own paths all on the drive that reaches it: nothing is written outside it.
    board.WritePcboardDat({{30, drive + "\\LOG\\CALLER"}, {179, drive + "\\PCB\\"}});
    std::vector<std::string> config = sift_test::BaseConfigLines();
    config.push_back("faildir=" + drive + "\\FAIL");
    config.push_back("sshellpath=" + c.runner);
    board.Write("SIFT/SIFT000.CFG", sift_test::ConfigText(config));
    if (c.plant_fail_file_dir) std::filesystem::create_directory(board.Host("PCB/PCBFail.Txt"));
    ScopedEnv sifter("SIFTER", std::nullopt);
    const Outcome outcome =
        RunWithDrives(board, {drive + "\\UP\\FILE.ZIP", drive + "\\PCB", drive + "\\SIFT"}, drives);

    const std::string report = board.ErrorLog();
    EXPECT_NE(report.find("\r\n" + c.in_report), std::string::npos) << report;
    ASSERT_EQ(outcome.log_lines.size(), 1u);
    const std::string& line = outcome.log_lines.front();
    if (c.note.empty()) {
      EXPECT_EQ(report.find("DOSDRIVES"), std::string::npos) << report;
      EXPECT_EQ(outcome.console.find("DOSDRIVES"), std::string::npos);
      EXPECT_EQ(line.find("DOSDRIVES"), std::string::npos) << line;
    } else {
      // Its own line in SIFT.ERR, below the one naming the path; on the screen; in the log line.
      EXPECT_NE(report.find("\r\n" + c.note + "\r\n"), std::string::npos) << report;
      EXPECT_LT(report.find(c.in_report), report.find(c.note)) << report;
      EXPECT_NE(outcome.console.find(c.note + "\n\r"), std::string::npos);
      EXPECT_NE(line.find("; " + c.note), std::string::npos) << line;
    }
  }
}

TEST(SetupMistakesTest, UsageHelpAndVersion) {
  SiftBoard board;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"--help"}, {"--HELP"}}) {
    SCOPED_TRACE(args.size());
    const Outcome outcome = RunWithDrives(board, args, "C=" + board.root().string());
    EXPECT_TRUE(outcome.console.starts_with("usage: sift UPLOAD BBSDIR HOMEDIR [LOCAL|TEST]\n"))
        << outcome.console;
    EXPECT_FALSE(board.Exists("NODE/SIFT.ERR"));
  }
  const Outcome version = RunWithDrives(board, {"--version"}, "C=" + board.root().string());
  EXPECT_EQ(version.console, "sift 2.0\n");
}

TEST(SetupMistakesTest, EveryRunLogsOneLine) {
  struct Case {
    std::string name;
    std::function<void(const SiftBoard&)> setup;
    std::string line_end;
  };
  const Case cases[] = {
      {"a received upload", [](const SiftBoard&) {}, "sift[*]: upload C:\\UP\\FILE.ZIP: passed"},
      {"not received", [](const SiftBoard& b) { b.Remove("UP/FILE.ZIP"); },
       "upload C:\\UP\\FILE.ZIP: was not received"},
      {"a missing key", [](const SiftBoard& b) { b.Write("SIFT/SIFT000.CFG", "handshake=0\r\n"); },
       "upload C:\\UP\\FILE.ZIP: held for the SysOp: error 0 at step 520 (Looking up a "
       "configuration key); missing value for bbsname="},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SiftBoard board;
    c.setup(board);
    const Outcome outcome =
        RunWithDrives(board, board.StandardArgs(), "C=" + board.root().string());
    ASSERT_EQ(outcome.log_lines.size(), 1u);
    const std::string want = c.line_end.substr(c.line_end.find("upload "));
    EXPECT_TRUE(outcome.log_lines.front().ends_with(want)) << outcome.log_lines.front();
  }
}

TEST(SetupMistakesTest, FifosInThePlaceOfFilesDoNotHoldUpTheRun) {
  struct Case {
    std::string fifo;
    std::string step;             // of the one report
    bool board_complete = false;  // else PCBOARD.DAT is missing, so that every run ends in a report
  };
  const Case cases[] = {
      {"NODE/SIFT.ERR", ""},  // the report then goes to standard error
      {"SIFT/SIFT000.CFG", StepText(step::kChooseConfigFile)},
      {"PCB/PCBOARD.SYS", StepText(step::kLocatePcboardSys)},
      {"PCB/PCBOARD.DAT", StepText(step::kLocatePcboardDat)},
      {"SIFT/SERROR.DAT", StepText(step::kLocatePcboardDat)},
      {"PCB/UPDESC.1", "", true},  // no description: the default one
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fifo);
    SiftBoard board;
    if (!c.board_complete) board.Remove("PCB/PCBOARD.DAT");
    board.Remove(c.fifo);
    ASSERT_EQ(mkfifo(board.Host(c.fifo).c_str(), 0600), 0);
    const auto result = board.Run(board.StandardArgs());
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_LT(result.seconds, 20.0);
    if (c.board_complete) {
      EXPECT_EQ(board.ErrorLog(), "");
      EXPECT_NE(result.console.find("LOCAL mode, or no description found"), std::string::npos);
    } else if (c.step.empty()) {
      EXPECT_NE(result.console.find("FUBAR Number: 700"), std::string::npos);
      // The lines that could not be logged go to standard error behind the reason.
      ScopedEnv drives("DOSDRIVES", "C=" + board.root().string());
      std::vector<std::string> argv = {testing_support::BinPath("sift").string()};
      for (const std::string& arg : board.StandardArgs()) argv.push_back(arg);
      const testing_support::CaughtRun caught =
          testing_support::RunCatching(board.Host("NODE"), argv, board.Host("caught.out"));
      EXPECT_NE(caught.output.find("sift: cannot append to SIFT.ERR (" +
                                   board.Host("NODE/SIFT.ERR").string() + "): not a regular file"),
                std::string::npos)
          << caught.output;
    } else {
      EXPECT_EQ(FubarNumbers(board.ErrorLog()), std::vector<std::string>{c.step});
    }
  }
}

TEST(SetupMistakesTest, AFullDiskLeavesTheErrorLogAsItWas) {
  testing_support::SmallDisk disk(64 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << disk.why_not();
  SiftBoard board;
  board.Remove("PCB/PCBOARD.DAT");
  // The current directory, and so SIFT.ERR, is on the full disk; a few bytes of the report
  // would still fit on the log's last page.
  const std::string old_log(4090, 'L');
  testing_support::WriteFile(disk / "SIFT.ERR", old_log);
  disk.Fill();
  ScopedEnv drives("DOSDRIVES", "C=" + board.root().string());
  ScopedEnv sifter("SIFTER", "C:\\WORK");
  ScopedEnv console("DOSCONSOLE", "raw");
  const testing_support::ProgramRun run = testing_support::RunBuiltProgram(
      "sift", board.StandardArgs(), disk.path(), board.Host("console.out"));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.output.find("FUBAR Number: 700"), std::string::npos);
  EXPECT_EQ(testing_support::ReadFile(disk / "SIFT.ERR"), old_log);
  EXPECT_FALSE(board.Exists("WORK"));
}

}  // namespace
