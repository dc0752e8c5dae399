// The line layouts of the board's description files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "descfiles/bar_line.h"
#include "descfiles/door_list.h"
#include "descfiles/updesc_lines.h"

namespace {

using Lines = std::vector<std::string>;

// UpdescLineText returns everything from column 34 on, after a 33-character prefix; a line no
// longer than the prefix gives empty text, and high and NUL bytes pass through unchanged.
TEST(DescriptionLinesTest, UpdescTextStartsInColumn34) {
  const std::string prefix = "FILE.ZIP         12345  12-16-26 ";  // 33 characters
  struct Case {
    std::string line;
    std::string text;
  } cases[] = {
      {prefix + "A fine utility", "A fine utility"},
      {prefix + "/Private", "/Private"},
      {prefix, ""},
      {"SHORT.ZIP", ""},
      {descfiles::UpdescMoreLine(descfiles::BarLine("second")), "second"},
      {prefix + std::string("\xff\x00\x81", 3), std::string("\xff\x00\x81", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.line));
    EXPECT_EQ(descfiles::UpdescLineText(c.line), c.text);
  }
  // Thirty-one blanks plus "| " make 33 characters, so a continuation line's text also starts in
  // column 34, as the "second" case above shows.
  EXPECT_EQ(descfiles::UpdescMoreLine("| x"), std::string(31, ' ') + "| x");
}

TEST(DescriptionLinesTest, BarLines) {
  EXPECT_EQ(descfiles::BarLine("text"), "| text");
  EXPECT_EQ(descfiles::BarLineText("| text"), "text");
  EXPECT_EQ(descfiles::BarLineText("|"), "");
  // The first two characters are dropped whatever the second one is, so "|x/y" gives "/y" and a
  // lone "|" gives empty text.
  EXPECT_EQ(descfiles::BarLineText("|x/y"), "/y");
  EXPECT_TRUE(descfiles::IsBarLine("|"));
  // A bar line must have its bar in the first column; a leading blank disqualifies it.
  EXPECT_FALSE(descfiles::IsBarLine(" | indented"));
  EXPECT_FALSE(descfiles::IsBarLine(""));
}

TEST(DescriptionLinesTest, DoorEntries) {
  struct Case {
    const char* what;
    Lines lines;  // the name line is line 0
    std::size_t end;
    bool closed;
  } cases[] = {
      {"closed entry", {"A.ZIP", "| one", "| two", "", "B.ZIP"}, 3, true},
      {"no description lines", {"A.ZIP", "", "B.ZIP"}, 1, true},
      {"name line last", {"A.ZIP"}, 1, false},
      {"list ends after the description", {"A.ZIP", "| one"}, 2, false},
      // The next upload's name line is not part of this entry, nor is what follows it.
      {"next entry without an empty line between",
       {"A.ZIP", "| one", "B.ZIP", "| b", ""},
       2,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const descfiles::DoorEntryBlock block = descfiles::DoorEntryAt(c.lines, 0);
    EXPECT_EQ(block.first, 1u);
    EXPECT_EQ(block.end, c.end);
    EXPECT_EQ(block.closed, c.closed);
  }
  // The name line is written as given, each description line gets "| " in front, and a trailing
  // empty line closes the entry.
  EXPECT_EQ(descfiles::DoorEntryLines("D:\\UP\\A.ZIP", {"one", "/two"}),
            (Lines{"D:\\UP\\A.ZIP", "| one", "| /two", ""}));
  EXPECT_EQ(descfiles::DoorEntryLines("A.ZIP", {}), (Lines{"A.ZIP", ""}));
}

}  // namespace
