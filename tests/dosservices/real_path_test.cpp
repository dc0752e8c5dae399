// Real host paths: the same answers as the standard library's canonical and weakly_canonical,
// over links, missing tails and link loops.
#include "dosservices/real_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

TEST(RealPath, AnswersAsTheStandardLibraryDoes) {
  TempDir base;
  fs::create_directories(base / "real/sub");
  testing_support::WriteFile(base / "real/sub/FILE.TXT", "x");
  fs::create_directory_symlink("real", base / "link");            // relative
  fs::create_directory_symlink(base / "real/sub", base / "abs");  // absolute
  fs::create_symlink("nowhere", base / "dangling");
  fs::create_symlink("loop2", base / "loop1");
  fs::create_symlink("loop1", base / "loop2");
  const char* cases[] = {
      "real/sub/FILE.TXT",      // no link at all
      "link/sub/FILE.TXT",      // a link on the way
      "abs/FILE.TXT",           // an absolute link
      "link/../real/./sub/",    // dot-dot after a link, a trailing separator
      "link/sub/MISSING.TXT",   // the last name missing
      "link/NEW/DEEPER/X.TXT",  // several names missing
      "dangling",               // a link to nothing
      "loop1/X",                // a link loop
      "real/sub/FILE.TXT/X",    // a file used as a directory
  };
  for (const char* relative : cases) {
    SCOPED_TRACE(relative);
    const fs::path path = base / relative;
    std::error_code std_ec;
    std::error_code ec;
    const fs::path canonical = fs::canonical(path, std_ec);
    const fs::path real = dos::RealPath(path, ec);
    EXPECT_EQ(ec.value(), std_ec.value());
    if (!std_ec) {
      EXPECT_EQ(real, canonical);
    }

    const fs::path weakly = fs::weakly_canonical(path, std_ec);
    const fs::path weakly_real = dos::WeaklyRealPath(path, ec);
    EXPECT_EQ(ec.value(), std_ec.value());
    EXPECT_EQ(weakly_real, weakly);
  }
  // A relative path starts at the current directory.
  testing_support::ScopedCwd here(base / "link");
  std::error_code ec;
  EXPECT_EQ(dos::RealPath("sub/../sub/FILE.TXT", ec), fs::canonical(base / "real/sub/FILE.TXT"));
  EXPECT_FALSE(ec);
  EXPECT_EQ(dos::RealPath(".", ec), fs::canonical(base / "real"));
}

}  // namespace
