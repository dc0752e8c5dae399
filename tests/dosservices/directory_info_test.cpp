/*
 * Checks how a DOS path is inspected and mapped onto the host tree. Inspection reports an error
 * code, the entry kind, emptiness and whether a stamp file is present. Canonical paths resolve
 * dots, case and links to real host paths. A held directory keeps its identity even after its name
 * is reused. Every test runs with drive C mapped to a temporary directory and C:\NODE as the
 * current directory.
 */
#include "dosservices/directory_info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScopedCwd;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

constexpr std::string_view kStamp = ".~STAMP";

// C: is the temporary directory; the current directory is C:\NODE.
class DirectoryInfoTest : public ::testing::Test {
 protected:
  // root_ is declared before drives_, so it is built first and its path is ready for the DOSDRIVES
  // mapping.
  DirectoryInfoTest() : drives_("DOSDRIVES", "C=" + root_.path().string()) {
    for (const char* dir : {"NODE", "EMPTY", "STAMPED", "FULL", "UP"}) {
      fs::create_directory(root_ / dir);
    }
    WriteFile(root_ / "STAMPED" / std::string(kStamp), "");
    WriteFile(root_ / "STAMPED" / "OLD.TXT", "");
    WriteFile(root_ / "FULL" / "KEEP.TXT", "");
    fs::create_directory(root_ / "FULL" / std::string(kStamp));  // a directory is no stamp
    WriteFile(root_ / "UP" / "FILE.ZIP", "");
    // LINK sits in the current directory and points at UP, so relative and absolute paths can both
    // reach UP.
    fs::create_directory_symlink(root_ / "UP", root_ / "NODE" / "LINK");
    // The current directory changes only after every directory it needs exists.
    cwd_.emplace(root_ / "NODE");
  }

  TempDir root_;
  ScopedEnv drives_;
  std::optional<ScopedCwd> cwd_;
};

TEST_F(DirectoryInfoTest, KindsEmptinessAndStamp) {
  struct Case {
    std::string dos;
    int error;
    dos::EntryKind kind;
    bool empty;
    bool stamped;
  };
  using K = dos::EntryKind;
  // A missing name in an existing directory reports no error, but a missing parent gives error 3.
  const Case cases[] = {
      {"C:\\EMPTY", 0, K::kDirectory, true, false},
      {"..\\STAMPED", 0, K::kDirectory, false, true},
      {"\\FULL", 0, K::kDirectory, false, false},
      {"C:\\UP\\FILE.ZIP", 0, K::kOther, false, false},
      {"LINK", 0, K::kOther, false, false},  // a link is never taken for a directory
      {"C:\\NEW", 0, K::kMissing, false, false},
      {"C:\\GONE\\NEW", 3, K::kMissing, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dos);
    const dos::DirectoryInfo info = dos::InspectDirectory(c.dos, kStamp);
    EXPECT_EQ(info.error, c.error);
    EXPECT_EQ(info.kind, c.kind);
    EXPECT_EQ(info.empty, c.empty);
    EXPECT_EQ(info.holds_stamp, c.stamped);
  }
}

TEST_F(DirectoryInfoTest, CanonicalPathsResolveDotsAndLinks) {
  const fs::path root = root_.path();
  // Climbing above the drive root stops at the root: from C:\NODE, "..\\.." still gives the root.
  const std::pair<std::string, fs::path> cases[] = {
      {"C:\\.", root},           {"C:/.", root},       {"..\\..", root},
      {".\\..", root},           {"\\", root},         {"..\\UP", root / "UP"},
      {"LINK", root / "UP"},     {".", root / "NODE"}, {"c:\\node\\..\\up\\.", root / "UP"},
      {"C:\\NEW", root / "NEW"},
  };
  for (const auto& [dos_path, host] : cases) {
    SCOPED_TRACE(dos_path);
    EXPECT_EQ(dos::CanonicalHostPath(dos_path), host);
  }
  // A drive letter with no mapping yields no path, and only C appears among the drive roots.
  EXPECT_EQ(dos::CanonicalHostPath("Q:\\X"), std::nullopt);
  EXPECT_EQ(dos::CanonicalDriveRoots(), std::vector<fs::path>{root});
}

TEST_F(DirectoryInfoTest, AHeldDirectoryMadeAgainIsAnotherOne) {
  dos::DirectoryHold hold = dos::DirectoryHold::Open("C:\\EMPTY");
  ASSERT_TRUE(hold.held());
  EXPECT_EQ(dos::InspectDirectory("C:\\EMPTY", kStamp).identity, hold.identity());
  // While held, the old directory's identity cannot be handed to a new one.
  fs::remove(root_ / "EMPTY");
  fs::create_directory(root_ / "EMPTY");
  EXPECT_NE(dos::InspectDirectory("C:\\EMPTY", kStamp).identity, hold.identity());

  // Open holds only a real directory, refusing a link, a file or a missing name.
  EXPECT_FALSE(dos::DirectoryHold::Open("LINK").held());
  EXPECT_FALSE(dos::DirectoryHold::Open("C:\\UP\\FILE.ZIP").held());
  EXPECT_FALSE(dos::DirectoryHold::Open("C:\\NEW").held());
  dos::DirectoryHold moved = std::move(hold);
  EXPECT_TRUE(moved.held());
  EXPECT_FALSE(hold.held());  // NOLINT(bugprone-use-after-move): a moved-from hold is empty
}

}  // namespace
