// The sample files shipped for sysops in board/.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dosservices/text_lines.h"
#include "sift/config/tester_config.h"
#include "sift/lifecycle/step_descriptions.h"
#include "sift/run/step_codes.h"
#include "support/testenv.h"

namespace {

// Reads a shipped file from the board directory under the source tree named by the SIFT_SOURCE_DIR
// macro, so the test checks the files sysops actually receive.
std::string SampleFile(const char* name) {
  return testing_support::ReadFile(std::filesystem::path(SIFT_SOURCE_DIR) / "board" / name);
}

TEST(SampleBoardTest, ConfigurationHasEveryKeyWithACommentBeforeIt) {
  const std::vector<std::string> lines = dos::SplitTextLines(SampleFile("SIFT000.CFG"));
  ASSERT_LE(lines.size(), sift::kMaxConfigLines);
  // Each configuration key must begin exactly one line, and that line must follow a line starting
  // with "; ". A key on the first line fails outright because nothing can come before it.
  for (std::string_view key : sift::kConfigKeys) {
    SCOPED_TRACE(std::string(key));
    std::size_t supplying = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // Matching is by prefix, so a line counts for every key it begins with.
      if (!lines[i].starts_with(key)) continue;
      ++supplying;
      ASSERT_GT(i, 0u);
      EXPECT_TRUE(lines[i - 1].starts_with("; ")) << lines[i - 1];
    }
    EXPECT_EQ(supplying, 1u);
  }
  // The same lines are parsed to check the shipped tool paths, and that the extension list keeps
  // its order.
  const sift::TesterConfig config = sift::ParseTesterConfig(lines);
  EXPECT_EQ(config.sshellpath, "C:\\SIFT\\BIN\\SERL");
  EXPECT_EQ(config.delfpath, "C:\\SIFT\\BIN\\DOS-DELF");
  EXPECT_EQ(config.ok_extensions, (std::vector<std::string>{"TXT", "DOC", "GIF", "EXE"}));
}

TEST(SampleBoardTest, StepDescriptionsCoverEveryStepCode) {
  // Starts from every defined step code, then adds the comment and posting families.
  std::vector<int> codes(sift::step::kAllStepCodes.begin(), sift::step::kAllStepCodes.end());
  // SERROR.DAT describes the whole families of the comment and the posting steps.
  for (int code = 4000; code <= 4070; code += 10) codes.push_back(code);
  // The family runs 4200, 4210, up to 4270: eight codes, as 4000 to 4070 also gives.
  for (int code = 4200; code <= 4270; code += 10) codes.push_back(code);
  const std::string file = SampleFile("SERROR.DAT");
  for (int code : codes) {
    SCOPED_TRACE(code);
    // Each lookup must return the exact code asked for, not a neighbour, with text that is not
    // empty.
    const sift::StepDescription found = sift::LookUpStepDescription(file, code);
    EXPECT_EQ(found.code, code);
    EXPECT_FALSE(found.description.empty());
  }
}

}  // namespace
