#include "tools/directory_exists.h"

#include <gtest/gtest.h>

#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScopedCwd;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

TEST(DirectoryExistsTest, TableOfPaths) {
  TempDir dir;
  fs::create_directories(dir / "d" / "SIFT" / "Msgs");
  WriteFile(dir / "d" / "SIFT" / "FILE.TXT", "x");
  fs::create_directory_symlink(dir / "d" / "SIFT", dir / "d" / "LINKED");
  ScopedEnv drives("DOSDRIVES", "D=" + (dir / "d").string() + ";E=" + (dir / "nowhere").string());
  ScopedCwd cwd(dir / "d");
  struct Case {
    const char* path;
    bool exists;
  };
  const Case cases[] = {
      {"", false},
      {"\\", true},
      {"D:", true},
      {"d:\\", true},
      {"C:", true},  // C: is always there: the host root when not mapped
      {"Q:", false},
      {"Q:\\", false},
      {"E:", true},  // mapped counts, as selecting a drive does not look at the medium
      {"D:\\SIFT", true},
      {"D:\\sift\\MSGS", true},
      {"d:/sift/msgs", true},
      {"D:\\SIFT\\MSGS\\", false},  // a trailing separator is never found
      {"D:\\SIFT\\MSGS/", false},
      {"D:\\SIFT\\FILE.TXT", false},
      {"D:\\SIFT\\NONE", false},
      {"D:\\NO\\SUCH", false},
      {"Q:\\SIFT", false},
      {"D:\\SI?T", false},
      {"D:\\*", false},
      {"SIFT", true},  // relative to the current directory
      {"\\SIFT\\MSGS", true},
      {"D:\\LINKED", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(tools::DirectoryExists(c.path), c.exists);
  }
}

}  // namespace
