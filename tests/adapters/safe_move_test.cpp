/*
 * Tests adapters::MoveExtractedFiles, which gathers the regular files from anywhere under the
 * extraction output into one flat target directory, and adapters::DistinctName, which makes the
 * DOS-like "~n" name a file gets when its name is taken. Each fixture test starts from a fresh
 * TempDir holding target, outside and stage/out/deep/er, fills stage/out, calls Move() and checks
 * the MoveResult counts and the target. A target name counts as taken in any case, whether a file,
 * a directory or a link holds it.
 */
#include "adapters/safe_move.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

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
  // Only the three regular files count; the links are neither moved nor failures, and outside
  // stays empty, so nothing went through them.
  EXPECT_EQ(result.moved, 3);
  EXPECT_EQ(result.failed, 0);
  // The host name holding backslashes lands as its part after the last backslash.
  EXPECT_EQ(adapter_test::Entries(tmp_ / "target"),
            (std::vector<std::string>{"name.txt", "nested.txt", "top.txt"}));
  EXPECT_EQ(adapter_test::Mtime(tmp_ / "target" / "top.txt"),
            adapter_test::Stamp(1999, 12, 31, 23, 59, 58));
  EXPECT_TRUE(fs::is_empty(tmp_ / "outside"));
}

TEST_F(SafeMove, NeverWritesThroughOrReplacesALinkInTheTarget) {
  WriteFile(tmp_ / "outside" / "victim", "precious");
  fs::create_symlink(tmp_ / "outside" / "victim", tmp_ / "target" / "README.TXT");
  WriteFile(Out() / "readme.txt", "from the archive");

  adapters::MoveResult result = Move();
  EXPECT_EQ(result.moved, 1);
  EXPECT_EQ(result.renamed, 1);
  EXPECT_EQ(ReadFile(tmp_ / "outside" / "victim"), "precious");
  // Same name to DOS: the link stays as it was and the file gets a distinct name.
  EXPECT_TRUE(fs::is_symlink(tmp_ / "target" / "README.TXT"));
  // The new name keeps the case of the incoming file, not of the link.
  EXPECT_EQ(ReadFile(tmp_ / "target" / "readme~1.txt"), "from the archive");
}

TEST_F(SafeMove, TakenNamesGetDistinctDosLikeNames) {
  WriteFile(tmp_ / "target" / "EVIL.COM", "there before");
  WriteFile(tmp_ / "target" / "evil~1.com", "there before too");
  WriteFile(Out() / "evil.com", "one");
  WriteFile(Out() / "deep" / "EVIL.COM", "two");
  WriteFile(Out() / "deep" / "er" / "Evil.Com", "three");
  adapters::MoveResult result = Move();
  EXPECT_EQ(result.moved, 3);
  // All three are renamed, as even the first collides with EVIL.COM; evil~1.com is taken too, so
  // the numbers run from 2 to 4.
  EXPECT_EQ(result.renamed, 3);
  EXPECT_EQ(adapter_test::UpperEntries(tmp_ / "target"),
            (std::vector<std::string>{"EVIL.COM", "EVIL~1.COM", "EVIL~2.COM", "EVIL~3.COM",
                                      "EVIL~4.COM"}));
  EXPECT_EQ(ReadFile(tmp_ / "target" / "EVIL.COM"), "there before");
  EXPECT_EQ(ReadFile(tmp_ / "target" / "evil~1.com"), "there before too");
}

TEST_F(SafeMove, UnzipBackupsArePlacedInArchiveOrder) {
  // Info-ZIP unzip -B keeps the first of three members called A.TXT as A.TXT~, the second as
  // A.TXT~1; the last is A.TXT. A member really called B~ stays B~.
  WriteFile(Out() / "A.TXT~", "first");
  WriteFile(Out() / "A.TXT~1", "second");
  WriteFile(Out() / "A.TXT", "third");
  WriteFile(Out() / "B~", "a tilde of its own");
  adapters::MoveOptions options;
  options.tool_backups = true;
  adapters::MoveResult result =
      adapters::MoveExtractedFiles(Out(), tmp_ / "stage", tmp_ / "target", options);
  EXPECT_EQ(result.moved, 4);
  // With tool_backups the suffixes give archive order: the first member takes the plain name,
  // later ones get ~1 and ~2.
  EXPECT_EQ(ReadFile(tmp_ / "target" / "A.TXT"), "first");
  EXPECT_EQ(ReadFile(tmp_ / "target" / "A~1.TXT"), "second");
  EXPECT_EQ(ReadFile(tmp_ / "target" / "A~2.TXT"), "third");
  EXPECT_EQ(ReadFile(tmp_ / "target" / "B~"), "a tilde of its own");
}

TEST(DistinctName, KeepsTheExtensionAndFitsEightCharacters) {
  const std::set<std::string> taken = {"evil.com", "evil~1.com", "readme", "longfi~1.txt",
                                       ".profile"};
  // A ~n name comes back even when nothing is taken; the number counts up from 1 past each taken
  // name, compared in any case.
  EXPECT_EQ(adapters::DistinctName("EVIL.COM", taken), "EVIL~2.COM");
  EXPECT_EQ(adapters::DistinctName("evil.com", {}), "evil~1.com");
  EXPECT_EQ(adapters::DistinctName("README", taken), "README~1");
  // The base is cut to six characters so base plus "~1" fits eight; the extension stays whole even
  // past three.
  EXPECT_EQ(adapters::DistinctName("LongFileName.Text", taken), "LongFi~1.Text");
  EXPECT_EQ(adapters::DistinctName("LONGFILENAME.TXT", taken), "LONGFI~2.TXT");
  EXPECT_EQ(adapters::DistinctName(".profile", taken), ".profi~1");
  // Only the part after the last dot is kept as extension.
  EXPECT_EQ(adapters::DistinctName("ARCHIVE.TAR.GZ", {}), "ARCHIV~1.GZ");
  int used = 0;
  // Numbering starts at 10 and the number used is reported; "~10" takes three characters, so the
  // base shrinks to five.
  EXPECT_EQ(adapters::DistinctName("LONGFILENAME.TXT", {}, 10, &used), "LONGF~10.TXT");
  EXPECT_EQ(used, 10);
}

TEST_F(SafeMove, HardLinkedFileIsCopiedAndExtraBitsDropped) {
  WriteFile(tmp_ / "outside" / "shared", "shared data");
  fs::create_hard_link(tmp_ / "outside" / "shared", Out() / "linked.txt");
  WriteFile(Out() / "tool.exe", "MZ");
  fs::permissions(Out() / "tool.exe", fs::perms::all | fs::perms::set_uid,
                  fs::perm_options::replace);

  EXPECT_EQ(Move().moved, 2);
  // A hard-linked file is copied, not moved, so writing the target copy leaves the outside file as
  // it was.
  EXPECT_EQ(fs::hard_link_count(tmp_ / "target" / "linked.txt"), 1u);
  WriteFile(tmp_ / "target" / "linked.txt", "changed in the target");
  EXPECT_EQ(ReadFile(tmp_ / "outside" / "shared"), "shared data");
  const fs::perms mode = fs::status(tmp_ / "target" / "tool.exe").permissions();
  EXPECT_EQ(mode & (fs::perms::owner_exec | fs::perms::set_uid), fs::perms::none);
}

TEST_F(SafeMove, DirectoryHoldingTheNameGivesADistinctName) {
  fs::create_directory(tmp_ / "target" / "BUSY");
  WriteFile(Out() / "busy", "x");
  adapters::MoveResult result = Move();
  EXPECT_EQ(result.moved, 1);
  EXPECT_EQ(result.failed, 0);
  EXPECT_TRUE(fs::is_directory(tmp_ / "target" / "BUSY"));
  // The directory stays, and the file gets a ~1 name and counts as moved, not failed.
  EXPECT_EQ(ReadFile(tmp_ / "target" / "busy~1"), "x");
}

}  // namespace
