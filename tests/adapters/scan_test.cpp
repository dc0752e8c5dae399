// dos-scan with the real scanner and the suite's own signature file, and dos-delf.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "adapter_fixture.h"
#include "adapters/scan_database.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using adapter_test::RunAdapter;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

class Scan : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(tmp_ / "WORK" / "SUB" / "DEEPER");
    WriteFile(tmp_ / "WORK" / "CLEAN.TXT", "nothing to see");
    WriteFile(tmp_ / "WORK" / "SUB" / "PROG.EXE", "MZ not really a program");
  }
  TempDir tmp_;
  ScopedEnv drives_{"DOSDRIVES", "C=" + tmp_.path().string()};
};

TEST_F(Scan, CleanDirectoryGivesZero) {
  auto run = RunAdapter(tmp_.path(), "dos-scan", {"C:\\WORK\\*.*"});
  EXPECT_EQ(run.code, 0) << run.output;
}

TEST_F(Scan, TestStringInANestedDirectoryGivesOne) {
  WriteFile(tmp_ / "WORK" / "SUB" / "DEEPER" / "odd name; $(x).com", adapter_test::Eicar());
  auto run = RunAdapter(tmp_.path(), "dos-scan", {"C:\\WORK\\*.*"});
  EXPECT_EQ(run.code, 1) << run.output;
  EXPECT_NE(run.output.find("FOUND"), std::string::npos) << run.output;
  // Sysop options go to the scanner as they are.
  run = RunAdapter(tmp_.path(), "dos-scan", {"--no-summary", "C:\\WORK\\*.*"});
  EXPECT_EQ(run.code, 1) << run.output;
}

TEST_F(Scan, LinkOutOfTheDirectoryIsNotFollowed) {
  fs::create_directories(tmp_ / "ELSEWHERE");
  WriteFile(tmp_ / "ELSEWHERE" / "EICAR.COM", adapter_test::Eicar());
  fs::create_symlink(tmp_ / "ELSEWHERE", tmp_ / "WORK" / "LINKDIR");
  fs::create_symlink(tmp_ / "ELSEWHERE" / "EICAR.COM", tmp_ / "WORK" / "LINK.COM");
  auto run = RunAdapter(tmp_.path(), "dos-scan", {"C:\\WORK\\*.*"});
  EXPECT_EQ(run.code, 0) << run.output;
}

TEST_F(Scan, MaskOtherThanAllScansTheMatchingFilesOnly) {
  WriteFile(tmp_ / "WORK" / "VIRUS.COM", adapter_test::Eicar());
  EXPECT_EQ(RunAdapter(tmp_.path(), "dos-scan", {"C:\\WORK\\*.TXT"}).code, 0);
  EXPECT_EQ(RunAdapter(tmp_.path(), "dos-scan", {"C:\\WORK\\*.COM"}).code, 1);
}

TEST_F(Scan, ErrorsGiveTwo) {
  const struct {
    const char* why;
    std::vector<std::string> args;
  } cases[] = {
      {"no argument", {}},
      {"a path where an option belongs", {"/", "C:\\WORK\\*.*"}},
      {"missing directory", {"C:\\NOWHERE\\*.*"}},
      {"option the scanner refuses", {"--no-such-option", "C:\\WORK\\*.*"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(RunAdapter(tmp_.path(), "dos-scan", c.args).code, 2);
  }
}

TEST(ScanDatabase, FindsTheOwnFileAndSeesNamedDatabases) {
  EXPECT_TRUE(adapters::OwnSignatureFile().has_value());
  EXPECT_TRUE(adapters::NamesDatabase({"--database=/srv/db"}));
  EXPECT_TRUE(adapters::NamesDatabase({"-i", "-d", "/srv/db"}));
  EXPECT_TRUE(adapters::NamesDatabase({"-d/srv/db"}));
  EXPECT_FALSE(adapters::NamesDatabase({"-i", "--detect-pua=yes"}));
  TempDir tmp;
  EXPECT_FALSE(adapters::SystemDatabaseDir(tmp.path()).has_value());
  WriteFile(tmp / "daily.cld", "x");
  EXPECT_EQ(adapters::SystemDatabaseDir(tmp.path()), tmp.path());
}

TEST(DosDelf, DeletesMatchingFilesOnly) {
  TempDir tmp;
  ScopedEnv drives("DOSDRIVES", "C=" + tmp.path().string());
  fs::create_directories(tmp / "WORK" / "SUBDIR");
  fs::create_directories(tmp / "KEEP");
  WriteFile(tmp / "WORK" / "A.TXT", "a");
  WriteFile(tmp / "WORK" / ".hidden", "h");
  WriteFile(tmp / "WORK" / "ro.dat", "r");
  fs::permissions(tmp / "WORK" / "ro.dat", fs::perms::owner_read, fs::perm_options::replace);
  WriteFile(tmp / "WORK" / "SUBDIR" / "INNER.TXT", "i");
  WriteFile(tmp / "KEEP" / "TARGET.TXT", "t");
  fs::create_symlink(tmp / "KEEP" / "TARGET.TXT", tmp / "WORK" / "LINK.TXT");

  EXPECT_EQ(RunAdapter(tmp.path(), "dos-delf", {"C:\\WORK\\*.*"}).code, 0);
  EXPECT_EQ(adapter_test::Entries(tmp / "WORK"),
            (std::vector<std::string>{"LINK.TXT -> " + (tmp / "KEEP" / "TARGET.TXT").string(),
                                      "SUBDIR", "SUBDIR/INNER.TXT"}));
  EXPECT_TRUE(fs::exists(tmp / "KEEP" / "TARGET.TXT"));
}

}  // namespace
