/*
 * Checks that SplitPathText cuts text into drive, directory and name without validating any of
 * them.
 */
#include "dosservices/path_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PathTextTest, DriveDirectoryAndName) {
  struct Case {
    std::string text;
    std::string drive;
    std::string directory;
    std::string name;
  } cases[] = {
      {"D:\\PCB\\UP\\FILE.ZIP", "D:", "\\PCB\\UP\\", "FILE.ZIP"},
      {"D:FILE.ZIP", "D:", "", "FILE.ZIP"},
      {"C:/pcb/x.zip", "C:", "/pcb/", "x.zip"},
      {"\\PCB\\", "", "\\PCB\\", ""},
      {"D:\\", "D:", "\\", ""},
      {"FILE.ZIP", "", "", "FILE.ZIP"},
      {"", "", "", ""},
      {"UP\\A/B.GIF", "", "UP\\A/", "B.GIF"},  // mixed separators: the last one counts
      {std::string("\x81\xff:\\N\0A", 7), "", std::string("\x81\xff:\\"), std::string("N\0A", 3)},
  };
  // In the last case the colon is not the second byte, so there is no drive, and the NUL stays
  // inside the name.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    const dos::PathText parts = dos::SplitPathText(c.text);
    EXPECT_EQ(parts.drive, c.drive);
    EXPECT_EQ(parts.directory, c.directory);
    EXPECT_EQ(parts.name, c.name);
  }
}

}  // namespace
