// The places the configuration names, looked at by the run once it is read.
#include "sift/lifecycle/config_places.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "sift/run/upload_run.h"
#include "support/testenv.h"

namespace {

// A run whose local console output is kept for the test.
struct QuietRun {
  std::string console;
  sift::UploadRun run{[this](std::string_view bytes) { console += bytes; }};
};

TEST(ConfigPlacesTest, CommentPathMustNameAFileOrTheBanner) {
  testing_support::ScopedEnv drives("DOSDRIVES", std::nullopt);
  testing_support::TempDir dir;
  testing_support::ScopedCwd cwd(dir.path());
  testing_support::WriteFile(dir / "COMMENT.TXT", "text");
  std::filesystem::create_directory(dir / "SUB.TXT");
  struct Case {
    std::string value;  // as the parser leaves it
    std::string kept;
    bool beep;
  };
  const Case cases[] = {{"SIFTER", "SIFTER", false},
                        {"COMMENT.TXT", "COMMENT.TXT", false},
                        {"MISSING.TXT", "", true},
                        {"SUB.TXT", "", true},  // a directory is no comment file
                        {"", "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    QuietRun quiet;
    quiet.run.config.commentpath = c.value;
    sift::CheckConfiguredPlaces(quiet.run);
    EXPECT_EQ(quiet.run.config.commentpath, c.kept);
    EXPECT_EQ(quiet.console, c.beep ? "\a" : "");
  }
}

TEST(ConfigPlacesTest, FailDirectoryIsMadeWhenMissing) {
  testing_support::ScopedEnv drives("DOSDRIVES", std::nullopt);
  testing_support::TempDir dir;
  testing_support::ScopedCwd cwd(dir.path());
  std::filesystem::create_directory(dir / "THERE");
  struct Case {
    std::string faildir;
    bool made;
  };
  // A fail directory that cannot be made is passed over here: the move of a refused upload
  // reports it.
  const Case cases[] = {{"FAILED", true}, {"THERE", true}, {"NO\\SUCH\\PARENT", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.faildir);
    QuietRun quiet;
    quiet.run.config.faildir = c.faildir;
    EXPECT_NO_THROW(sift::CheckConfiguredPlaces(quiet.run));
    EXPECT_EQ(std::filesystem::is_directory(dir / c.faildir), c.made);
    EXPECT_EQ(quiet.run.config.faildir, c.faildir);
    EXPECT_EQ(quiet.console, "");
  }
}

}  // namespace
