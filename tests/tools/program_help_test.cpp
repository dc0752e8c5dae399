// Every program answers --help and --version, but only as its sole argument: DOS programs took
// their arguments literally.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dosservices/process.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using testing_support::BinPath;
using testing_support::ReadFile;
using testing_support::TempDir;

struct ProgramAnswer {
  int exit_code = -1;
  std::string output;
};

ProgramAnswer RunIn(const TempDir& dir, const std::vector<std::string>& argv, bool with_stderr) {
  dos::HostRunOptions options;
  options.working_directory = dir.path();
  options.stdout_path = dir / "out.txt";
  options.stderr_to_stdout = with_stderr;
  ProgramAnswer run;
  run.exit_code = dos::RunHostProgram(argv, options);
  run.output = ReadFile(dir / "out.txt");
  fs::remove(dir / "out.txt");
  return run;
}

TEST(ProgramHelpTest, HelpAndVersionAsTheSoleArgument) {
  for (const char* program : {"pixspec", "serl", "scrc", "svalid", "upmacro", "dos-zdcs"}) {
    SCOPED_TRACE(program);
    TempDir dir;
    const std::string path = BinPath(program).string();
    for (const char* help : {"--help", "--HELP"}) {
      const ProgramAnswer run = RunIn(dir, {path, help}, false);
      EXPECT_EQ(run.exit_code, 0);
      EXPECT_TRUE(run.output.starts_with(std::string("usage: ") + program + " ")) << run.output;
    }
    const ProgramAnswer version = RunIn(dir, {path, "--version"}, false);
    EXPECT_EQ(version.exit_code, 0);
    EXPECT_EQ(version.output, std::string(program) + " 2.0\n");
    // Answering wrote nothing: no report, no log, no converted file.
    EXPECT_TRUE(fs::is_empty(dir.path()));
  }
}

TEST(ProgramHelpTest, HelpAmongOtherArgumentsIsAName) {
  TempDir dir;
  // serl runs a program called --help, which does not exist: 220 + DOS error 2, not the usage.
  const ProgramAnswer serl = RunIn(dir, {BinPath("serl").string(), "--help", "x"}, false);
  EXPECT_EQ(serl.exit_code, 222);
  EXPECT_EQ(serl.output.find("usage"), std::string::npos) << serl.output;
  // svalid checks a configuration file named "--help --version" and reports on it.
  const ProgramAnswer svalid =
      RunIn(dir, {BinPath("svalid").string(), "--help", "--version"}, false);
  EXPECT_EQ(svalid.output.find("usage"), std::string::npos) << svalid.output;
  EXPECT_TRUE(fs::exists(dir / "SVALID.RPT"));
}

}  // namespace
