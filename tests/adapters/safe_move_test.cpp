#include "adapters/safe_move.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "adapter_fixture.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

class SafeMove : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(tmp_ / "target");
    fs::create_directories(tmp_ / "outside");
    fs::create_directories(tmp_ / "stage" / "out" / "deep" / "er");
  }
  fs::path Out() const { return tmp_ / "stage" / "out"; }
  adapters::MoveResult Move() {
    return adapters::MoveExtractedFiles(Out(), tmp_ / "stage", tmp_ / "target");
  }
  TempDir tmp_;
};

TEST_F(SafeMove, FlattensRegularFilesAndLeavesLinksBehind) {
  WriteFile(Out() / "top.txt", "top");
  WriteFile(Out() / "deep" / "er" / "nested.txt", "nested");
  WriteFile(Out() / "dos\\style\\name.txt", "backslash");  // one host name holding "\"
  fs::create_symlink(tmp_ / "outside", Out() / "dirlink");
  fs::create_symlink(tmp_ / "outside" / "x", Out() / "filelink");
  adapter_test::SetMtime(Out() / "top.txt", adapter_test::Stamp(1999, 12, 31, 23, 59, 58));

  adapters::MoveResult result = Move();
  EXPECT_EQ(result.moved, 3);
  EXPECT_EQ(result.failed, 0);
  EXPECT_EQ(adapter_test::Entries(tmp_ / "target"),
            (std::vector<std::string>{"name.txt", "nested.txt", "top.txt"}));
  EXPECT_EQ(adapter_test::Mtime(tmp_ / "target" / "top.txt"),
            adapter_test::Stamp(1999, 12, 31, 23, 59, 58));
  EXPECT_TRUE(fs::is_empty(tmp_ / "outside"));
}

TEST_F(SafeMove, ReplacesALinkInTheTargetInsteadOfWritingThroughIt) {
  WriteFile(tmp_ / "outside" / "victim", "precious");
  fs::create_symlink(tmp_ / "outside" / "victim", tmp_ / "target" / "README.TXT");
  WriteFile(Out() / "readme.txt", "from the archive");

  EXPECT_EQ(Move().moved, 1);
  EXPECT_EQ(ReadFile(tmp_ / "outside" / "victim"), "precious");
  // Same name to DOS: the existing spelling is kept and the link is gone.
  EXPECT_FALSE(fs::is_symlink(tmp_ / "target" / "README.TXT"));
  EXPECT_EQ(ReadFile(tmp_ / "target" / "README.TXT"), "from the archive");
  EXPECT_FALSE(fs::exists(tmp_ / "target" / "readme.txt"));
}

TEST_F(SafeMove, HardLinkedFileIsCopiedAndExtraBitsDropped) {
  WriteFile(tmp_ / "outside" / "shared", "shared data");
  fs::create_hard_link(tmp_ / "outside" / "shared", Out() / "linked.txt");
  WriteFile(Out() / "tool.exe", "MZ");
  fs::permissions(Out() / "tool.exe", fs::perms::all | fs::perms::set_uid,
                  fs::perm_options::replace);

  EXPECT_EQ(Move().moved, 2);
  EXPECT_EQ(fs::hard_link_count(tmp_ / "target" / "linked.txt"), 1u);
  WriteFile(tmp_ / "target" / "linked.txt", "changed in the target");
  EXPECT_EQ(ReadFile(tmp_ / "outside" / "shared"), "shared data");
  const fs::perms mode = fs::status(tmp_ / "target" / "tool.exe").permissions();
  EXPECT_EQ(mode & (fs::perms::owner_exec | fs::perms::set_uid), fs::perms::none);
}

TEST_F(SafeMove, DirectoryHoldingTheNameIsAFailure) {
  fs::create_directory(tmp_ / "target" / "BUSY");
  WriteFile(Out() / "busy", "x");
  adapters::MoveResult result = Move();
  EXPECT_EQ(result.moved, 0);
  EXPECT_EQ(result.failed, 1);
  EXPECT_TRUE(fs::is_directory(tmp_ / "target" / "BUSY"));
}

}  // namespace
