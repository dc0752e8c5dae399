// The sample files shipped for sysops in board/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sift/step_descriptions.h"
#include "sift/tester_config.h"
#include "sift/text_lines.h"
#include "sift/upload_run.h"
#include "support/testenv.h"

namespace {

// Builds the path from the SIFT_SOURCE_DIR macro, so the board/ sample files are read from the
// source tree and not from the build directory.
std::string SampleFile(const char* name) {
  return testing_support::ReadFile(std::filesystem::path(SIFT_SOURCE_DIR) / "board" / name);
}

// A key counts as supplied by a line only when the line starts with it. The ASSERT fails for a key
// on the first line, because no comment line can come before it.
TEST(SampleBoardTest, ConfigurationHasEveryKeyWithACommentBeforeIt) {
  const std::vector<std::string> lines = sift::SplitTextLines(SampleFile("SIFT000.CFG"));
  // The sample configuration must not exceed the number of lines a configuration may hold.
  ASSERT_LE(lines.size(), sift::kMaxConfigLines);
  for (std::string_view key : sift::kConfigKeys) {
    SCOPED_TRACE(std::string(key));
    std::size_t supplying = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (!lines[i].starts_with(key)) continue;
      ++supplying;
      ASSERT_GT(i, 0u);
      EXPECT_TRUE(lines[i - 1].starts_with("; ")) << lines[i - 1];
    }
    EXPECT_EQ(supplying, 1u);
  }
  // The run's callback discards every message, so nothing printed during the build is checked.
  sift::UploadRun run([](std::string_view) {});
  // faildir= names C:\SIFT\FAIL; with C: an empty directory its creation fails harmlessly.
  testing_support::TempDir dir;
  testing_support::ScopedEnv drives("DOSDRIVES", "C=" + dir.path().string());
  const sift::TesterConfig config = sift::BuildTesterConfig(run, lines);
  EXPECT_EQ(config.sshellpath, "C:\\SIFT\\BIN\\SERL");
  EXPECT_EQ(config.delfpath, "C:\\SIFT\\BIN\\DOS-DELF");
  EXPECT_EQ(config.ok_extensions, (std::vector<std::string>{"TXT", "DOC", "GIF", "EXE"}));
}

// Comparing found.code with the requested code means an entry for a different code does not pass,
// even when its description is non-empty.
TEST(SampleBoardTest, StepDescriptionsCoverEveryStepCode) {
  std::vector<int> codes = {100,  200,  300,  400,  410,  500,  510,  520,  600,  700,  710,  800,
                            810,  820,  900,  1000, 1100, 1200, 1300, 1310, 1320, 1330, 1340, 1350,
                            1400, 1410, 1420, 1430, 1500, 1510, 1600, 1610, 1620, 1630, 1700, 1710,
                            1800, 1810, 1900, 1910, 1920, 2000, 2010, 2020, 2100, 2110, 2200, 2210,
                            2220, 2300, 2310, 2320, 2330, 2400, 2410, 2420, 2430, 2500, 2530, 2540,
                            2600, 2800, 2900, 3000, 3200, 3300, 3310, 3320, 3330, 3340, 3400, 3500,
                            3600, 3610, 3620, 3700, 3800, 3900, 3910, 3920, 3930, 4100};
  // Adds the eight codes 4000, 4010 through 4070, and the next line adds 4200 through 4270 the
  // same way.
  for (int code = 4000; code <= 4070; code += 10) codes.push_back(code);
  for (int code = 4200; code <= 4270; code += 10) codes.push_back(code);
  const std::string file = SampleFile("SERROR.DAT");
  for (int code : codes) {
    SCOPED_TRACE(code);
    const sift::StepDescription found = sift::LookUpStepDescription(file, code);
    EXPECT_EQ(found.code, code);
    EXPECT_FALSE(found.description.empty());
  }
}

}  // namespace
