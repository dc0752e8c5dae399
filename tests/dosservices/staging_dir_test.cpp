/*
 * Tests dos::StagingDir. Create makes a directory under the given parent, named by the prefix, the
 * process id and a dash, and open to the owner only. Whichever object holds it at the end removes
 * it with everything inside. Create also clears the leftovers of processes that are gone, judged
 * by the process id in the name, and leaves every other entry in place.
 */
#include "dosservices/staging_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "dosservices/process.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::WriteFile;

constexpr const char* kPrefix = ".test-stage-";

TEST(StagingDir, PrivateAndRemovedWithUnreadableContents) {
  TempDir tmp;
  fs::path path;
  {
    auto staging = dos::StagingDir::Create(tmp.path(), kPrefix);
    ASSERT_TRUE(staging.has_value());
    path = staging->path();
    EXPECT_EQ(path.parent_path(), tmp.path());
    EXPECT_TRUE(path.filename().string().starts_with(kPrefix +
                                                     std::to_string(dos::CurrentProcessId()) + "-"))
        << path;
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_all);
    fs::create_directories(path / "locked" / "inner");
    WriteFile(path / "locked" / "inner" / "f", "x");
    WriteFile(tmp / "outside", "kept");
    // A link back to the parent: the removal must take the link itself, since following it would
    // reach "outside", which has to survive.
    fs::create_symlink(tmp.path(), path / "link-to-parent");
    // With no permissions on "locked", its contents cannot be read as they stand, yet the whole
    // tree must still be gone once the scope ends.
    fs::permissions(path / "locked", fs::perms::none, fs::perm_options::replace);
    // A moved-from staging directory removes nothing; the one it moved into removes all.
    std::optional<dos::StagingDir> moved(std::move(*staging));
    staging.reset();
    EXPECT_TRUE(fs::is_directory(path));
  }
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(testing_support::ReadFile(tmp / "outside"), "kept");
}

// Only directories of this prefix whose process is gone are leftovers: a running owner's, another
// program's, a plain file and a link keep their places.
TEST(StagingDir, LeftoversOfGoneProcessesOnly) {
  TempDir tmp;
  // Above the largest process id Linux hands out (2^22).
  const std::string gone = std::string(kPrefix) + "999999999-1";
  const std::string running = std::string(kPrefix) + std::to_string(dos::CurrentProcessId()) + "-2";
  struct Entry {
    std::string name;
    bool leftover = false;
  } entries[] = {
      {gone, true},
      {running, false},
      {".other-stage-999999999-3", false},
      {std::string(kPrefix) + "x12-4", false},
      {std::string(kPrefix) + "-5", false},
  };
  // Each entry gets a subdirectory holding a file, so a leftover can only go by a recursive
  // removal.
  for (const Entry& e : entries) {
    fs::create_directories(tmp / e.name / "sub");
    WriteFile(tmp / e.name / "sub" / "f", "x");
  }
  fs::permissions(tmp / gone / "sub", fs::perms::none, fs::perm_options::replace);
  fs::create_directory(tmp / "target");
  WriteFile(tmp / "target" / "kept", "x");
  // A link carrying a gone process's name must stay a link, and the directory it points to keeps
  // its file.
  fs::create_directory_symlink(tmp / "target", tmp / (std::string(kPrefix) + "999999998-6"));
  WriteFile(tmp / (std::string(kPrefix) + "999999997-7"), "a file");

  auto staging = dos::StagingDir::Create(tmp.path(), kPrefix);
  ASSERT_TRUE(staging.has_value());
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(fs::exists(tmp / e.name), !e.leftover);
  }
  EXPECT_TRUE(fs::is_symlink(tmp / (std::string(kPrefix) + "999999998-6")));
  EXPECT_TRUE(fs::exists(tmp / "target" / "kept"));
  EXPECT_TRUE(fs::is_regular_file(tmp / (std::string(kPrefix) + "999999997-7")));
}

}  // namespace
