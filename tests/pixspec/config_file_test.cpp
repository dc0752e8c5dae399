// Finding the configuration file, its option line and the per-node description paths.
#include "pixspec/config_file.h"

#include <gtest/gtest.h>

#include "dosservices/dospath.h"
#include "dosservices/strlib.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScopedCwd;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

// The result of HostToDosPath is dereferenced without a check. Callers must pass a path inside the
// temp directory, which maps to a DOS drive here because DOSDRIVES is unset.
std::string Dos(const fs::path& host) {
  return *dos::HostToDosPath(host);
}

// Members are built in declaration order: DOSDRIVES is cleared first, then the temp directory is
// made, then the working directory is moved into it. They are torn down in reverse, so the old
// directory returns before the temp one goes.
class ConfigFileTest : public ::testing::Test {
 protected:
  ScopedEnv drives_{"DOSDRIVES", std::nullopt};
  TempDir dir_;
  ScopedCwd cwd_{dir_.path()};
};

// The bare name is returned only when the program's directory equals the current directory. The
// comparison ignores case and a trailing backslash, so "c:\bbs\" matches "C:\BBS\PIXSPEC" and
// yields "PIXSPEC".
TEST_F(ConfigFileTest, RunProgramPathShortensOnlyInTheCurrentDirectory) {
  EXPECT_EQ(pixspec::RunProgramPath("C:\\BBS\\PIXSPEC", "C:\\BBS"), "PIXSPEC");
  EXPECT_EQ(pixspec::RunProgramPath("C:\\BBS\\PIXSPEC", "c:\\bbs\\"), "PIXSPEC");
  EXPECT_EQ(pixspec::RunProgramPath("C:\\PIXSPEC", "C:\\"), "PIXSPEC");
  // C:\BBS is a substring of C:\BBS2, but the program does not live in the current directory.
  EXPECT_EQ(pixspec::RunProgramPath("C:\\BBS2\\PIXSPEC", "C:\\BBS"), "C:\\BBS2\\PIXSPEC");
  EXPECT_EQ(pixspec::RunProgramPath("C:\\BBS\\BIN\\PIXSPEC", "C:\\BBS"), "C:\\BBS\\BIN\\PIXSPEC");
}

TEST_F(ConfigFileTest, LooksInTheCurrentDirectoryTheProgramDirectoryThenPath) {
  fs::create_directories(dir_ / "work");
  fs::create_directories(dir_ / "prog");
  fs::create_directories(dir_ / "onpath");
  ScopedCwd in_work(dir_ / "work");
  pixspec::ConfigLookup lookup;
  lookup.current_directory = dos::CurrentDosDirectory();
  lookup.program_path = Dos(dir_ / "prog") + "\\PIXSPEC";
  lookup.path_value = "C:\\NOWHERE;" + Dos(dir_ / "onpath") + "\\";

  // Until the file exists somewhere, the result is the empty string. Each later write puts a copy
  // at a higher-priority place: PATH, then the program directory, then the current directory. Each
  // new expectation therefore shows that the newer copy wins.
  EXPECT_EQ(pixspec::FindConfigFile("PIXSPEC.CFG", lookup), "");
  WriteFile(dir_ / "onpath" / "PIXSPEC.CFG", "/D\r\n");
  // The DOS-style PATH is searched upper-cased; the names are matched without case anyway.
  EXPECT_EQ(pixspec::FindConfigFile("PIXSPEC.CFG", lookup),
            dos::UpperCase(Dos(dir_ / "onpath")) + "\\PIXSPEC.CFG");
  // The file on disk is lower case, but the returned path keeps the requested spelling
  // "PIXSPEC.CFG" after the directory.
  WriteFile(dir_ / "prog" / "pixspec.cfg", "/D\r\n");
  EXPECT_EQ(pixspec::FindConfigFile("PIXSPEC.CFG", lookup), Dos(dir_ / "prog") + "\\PIXSPEC.CFG");
  WriteFile(dir_ / "work" / "PIXSPEC.CFG", "/D\r\n");
  EXPECT_EQ(pixspec::FindConfigFile("PIXSPEC.CFG", lookup), Dos(dir_ / "work") + "\\PIXSPEC.CFG");

  // Names that are empty, contain wildcards, name a subdirectory or carry a drive are not
  // searched, and all give "".
  for (const char* refused : {"", "*.CFG", "A?.CFG", "SUB\\X.CFG", "C:X.CFG"}) {
    SCOPED_TRACE(refused);
    EXPECT_EQ(pixspec::FindConfigFile(refused, lookup), "");
  }
}

TEST_F(ConfigFileTest, AHostPathVariableIsSearchedByItsDosNames) {
  fs::create_directories(dir_ / "onpath");
  WriteFile(dir_ / "onpath" / "PIXSPEC.CFG", "/D\r\n");
  pixspec::ConfigLookup lookup;
  lookup.current_directory = dos::CurrentDosDirectory();
  // This PATH uses host separators and host directories. The found file is still reported under
  // its DOS path.
  lookup.path_value = "/nonexistent/bin:" + (dir_ / "onpath").string();
  EXPECT_EQ(pixspec::FindConfigFile("PIXSPEC.CFG", lookup), Dos(dir_ / "onpath") + "\\PIXSPEC.CFG");
}

TEST_F(ConfigFileTest, ReadConfigOptionsTakesLineOneOnce) {
  WriteFile(dir_ / "PIXSPEC.CFG", "/D /E\r\nC:\\NODE1\\UPDESC\r\n");
  pixspec::ConfigLookup lookup;
  lookup.current_directory = dos::CurrentDosDirectory();

  pixspec::TesterOptions options;
  options.config_file = "PIXSPEC.CFG";
  // Only the first line is returned as the option text. The file name is widened to its full DOS
  // path, and config_line is marked kRead.
  EXPECT_EQ(pixspec::ReadConfigOptions(options, lookup), "/D /E");
  EXPECT_EQ(options.config_line, pixspec::ConfigLine::kRead);
  EXPECT_EQ(options.config_file, dos::CurrentDosDirectory() + "\\PIXSPEC.CFG");
  // Once config_line is kRead, a second call returns nullopt rather than reading line one again.
  EXPECT_EQ(pixspec::ReadConfigOptions(options, lookup), std::nullopt);

  // A name with a directory is used unchanged.
  fs::create_directories(dir_ / "sub");
  ScopedCwd in_sub(dir_ / "sub");
  pixspec::TesterOptions relative;
  relative.config_file = "..\\PIXSPEC.CFG";
  EXPECT_EQ(pixspec::ReadConfigOptions(relative, lookup), "/D /E");
  EXPECT_EQ(relative.config_file, "..\\PIXSPEC.CFG");

  pixspec::TesterOptions missing;
  missing.config_file = "C:\\NO\\SUCH.CFG";
  // A file that cannot be opened clears config_file and leaves config_line at kNotRead.
  EXPECT_EQ(pixspec::ReadConfigOptions(missing, lookup), std::nullopt);
  EXPECT_EQ(missing.config_file, "");
  EXPECT_EQ(missing.config_line, pixspec::ConfigLine::kNotRead);
}

// The line after the options line belongs to node 1. Node 0 uses that same first path line, and a
// node past the last line gets the last one. A bare LF also ends a line. With no path lines at
// all, the result is "".
TEST_F(ConfigFileTest, DescriptionPathPerNode) {
  const struct {
    const char* content;
    int node;
    const char* expected;
  } cases[] = {
      {"/D\r\nA\r\nB\r\nC\r\n", 0, "A"},
      {"/D\r\nA\r\nB\r\nC\r\n", 1, "A"},
      {"/D\r\nA\r\nB\r\nC\r\n", 3, "C"},
      {"/D\r\nA\r\nB\r\nC\r\n", 12, "C"},  // fewer lines: the last path line
      {"/D\r\nA\nB", 2, "B"},
      {"/D\r\n", 1, ""},
      {"", 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.content) + " node " + std::to_string(c.node));
    WriteFile(dir_ / "NODES.CFG", c.content);
    pixspec::TesterOptions options;
    options.config_file = "NODES.CFG";
    options.node = c.node;
    EXPECT_EQ(pixspec::ConfigDescriptionPath(options), c.expected);
  }
}

}  // namespace
