#include "tools/serl.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dosservices/process.h"
#include "support/childscript.h"
#include "support/pty.h"
#include "support/run_program.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using testing_support::BinPath;
using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;
using testing_support::WriteScript;

TEST(SerlCommandTailTest, JoinedWithSingleBlanks) {
  struct Case {
    std::vector<std::string> arguments;
    std::string tail;
  };
  const Case cases[] = {
      {{}, ""},
      {{"D:\\BIN\\TOOL.EXE", "-t", "File.Zip"}, "D:\\BIN\\TOOL.EXE -t File.Zip"},
      {{"", "  ", "X.EXE"}, "X.EXE"},  // the tail starts at its first non-blank character
      {{"  "}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    EXPECT_EQ(tools::SerlCommandTail(c.arguments), c.tail);
  }
}

// Runs the built serl on drive C: (a temporary directory) with a fake sfscr on PATH that
// writes each call into log.txt, as the tools under test do too.
class SerlRunTest : public ::testing::Test {
 protected:
  SerlRunTest()
      : drives_("DOSDRIVES", "C=" + dir_.path().string()),
        console_("DOSCONSOLE", "raw"),
        path_("PATH", (dir_ / "bin").string() + ":/usr/bin:/bin") {
    fs::create_directory(dir_ / "bin");
    WriteScript(dir_ / "bin" / "sfscr", Logger("sfscr"));
  }

  std::string Logger(const std::string& who) {
    return "printf '%s(%s)\\n' " + who + " \"$*\" >> " + (dir_ / "log.txt").string();
  }

  int RunSerl(const std::vector<std::string>& arguments) {
    return testing_support::RunBuiltProgram("serl", arguments, {}, dir_ / "out.txt").exit_code;
  }

  std::string Log() { return ReadFile(dir_ / "log.txt"); }

  TempDir dir_;
  ScopedEnv drives_;
  ScopedEnv console_;
  ScopedEnv path_;
};

TEST_F(SerlRunTest, PassesOnTheExitCodeBetweenTheSfscrCalls) {
  struct Case {
    const char* body;
    int expected;
  };
  const Case cases[] = {{"exit 0", 0}, {"exit 3", 3}, {"exit 255", 255}, {"kill -9 $$", 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    fs::remove(dir_ / "log.txt");
    WriteScript(dir_ / "tool", Logger("tool") + "\n" + c.body);
    // Arguments keep their letter case.
    EXPECT_EQ(RunSerl({"C:\\TOOL.EXE", "-t", "File.ZIP"}), c.expected);
    EXPECT_EQ(Log(), "sfscr(4)\ntool(-t File.ZIP)\nsfscr()\n");
    // Cursor home and hidden, after everything else.
    EXPECT_EQ(ReadFile(dir_ / "out.txt"), "\x1B[1;1H\x1B[?25l");
  }
}

// A program that cannot start is the runner's fault, 220 + the DOS error: never a code that the
// program could have answered about the upload (2 is "damaged" to the archivers).
TEST_F(SerlRunTest, ProgramThatCannotStartGivesTheFaultCode) {
  WriteFile(dir_ / "NOTEXEC", "#!/bin/sh\nexit 0\n");  // no execute permission
  fs::create_directory(dir_ / "ADIR");
  EXPECT_EQ(RunSerl({"C:\\MISSING.EXE", "x"}), 222);
  EXPECT_EQ(RunSerl({"C:\\NODIR\\MISSING.EXE"}), 223);
  EXPECT_EQ(RunSerl({"Q:\\UNMAPPED.EXE"}), 223);
  EXPECT_EQ(RunSerl({"C:\\NOTEXEC"}), 225);
  EXPECT_EQ(RunSerl({"C:\\ADIR"}), 225);
  EXPECT_EQ(Log(),
            "sfscr(4)\nsfscr()\nsfscr(4)\nsfscr()\nsfscr(4)\nsfscr()\nsfscr(4)\nsfscr()\n"
            "sfscr(4)\nsfscr()\n");
}

TEST_F(SerlRunTest, ProgramThatCannotStartIsNamedOnStandardErrorAndInTheReport) {
  ScopedEnv report("SIFT_TOOL_REPORT", (dir_ / "report.txt").string());
  WriteFile(dir_ / "report.txt", "");
  const testing_support::CaughtRun run = testing_support::RunCatching(
      {}, {BinPath("serl").string(), "C:\\MISSING.EXE", "x"}, dir_ / "out.txt");
  EXPECT_EQ(run.exit_code, 222);
  const std::string why = "cannot run C:\\MISSING.EXE (host path " +
                          (dir_ / "MISSING.EXE").string() +
                          "): DOS error 2 (file not found), No such file or directory";
  EXPECT_EQ(run.output, "\x1B[1;1H\x1B[?25lserl: " + why + "\n");
  EXPECT_EQ(ReadFile(dir_ / "report.txt"), "fault: serl: " + why + "\n");
  // Standard output alone has no such line.
  EXPECT_EQ(RunSerl({"C:\\MISSING.EXE", "x"}), 222);
  EXPECT_EQ(ReadFile(dir_ / "out.txt"), "\x1B[1;1H\x1B[?25l");
  // A program that runs writes no fault of serl's, whatever it answers.
  WriteFile(dir_ / "report.txt", "");
  WriteScript(dir_ / "tool", "exit 2");
  EXPECT_EQ(RunSerl({"C:\\TOOL"}), 2);
  EXPECT_EQ(ReadFile(dir_ / "report.txt"), "");
}

TEST_F(SerlRunTest, TerminalGetsItsCursorBack) {
  testing_support::Pty pty;
  ASSERT_FALSE(pty.slave().empty());
  WriteScript(dir_ / "tool", "exit 0");
  dos::HostRunOptions options;
  options.stdout_path = pty.slave();
  EXPECT_EQ(dos::RunHostProgram({BinPath("serl").string(), "C:\\TOOL"}, options), 0);
  // Hidden for the board's next screen, then shown again for the shell.
  const std::string expected = "\x1B[1;1H\x1B[?25l\x1B[0m\x1B[?25h";
  EXPECT_EQ(pty.ReadExactly(expected.size()), expected);
}

TEST_F(SerlRunTest, EmptyCommandLineRunsNothing) {
  EXPECT_EQ(RunSerl({}), 0);
  EXPECT_EQ(RunSerl({"", " "}), 0);
  EXPECT_FALSE(fs::exists(dir_ / "log.txt"));  // sfscr was not run
  EXPECT_EQ(ReadFile(dir_ / "out.txt"), "");
}

TEST_F(SerlRunTest, MissingSfscrIsSkipped) {
  fs::remove(dir_ / "bin" / "sfscr");
  WriteScript(dir_ / "tool", Logger("tool") + "\nexit 9");
  EXPECT_EQ(RunSerl({"C:\\TOOL.EXE", "a"}), 9);
  EXPECT_EQ(Log(), "tool(a)\n");
}

TEST_F(SerlRunTest, SfscrExitIsIgnored) {
  WriteScript(dir_ / "bin" / "sfscr", Logger("sfscr") + "\nexit 77");
  WriteScript(dir_ / "tool", "exit 0");
  EXPECT_EQ(RunSerl({"C:\\TOOL"}), 0);
}

}  // namespace
