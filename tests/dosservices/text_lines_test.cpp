/*
 * Tests splitting text into lines at CRLF, LF or a lone CR. No empty line follows the final line
 * end, and nothing is read past the byte 0x1A. JoinTextLines ends every line with CRLF, so its
 * output splits back into the same lines.
 */
#include "dosservices/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TextLinesTest, LineEnds) {
  using Lines = std::vector<std::string>;
  struct Case {
    std::string text;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"A\r\nB\r\n", {"A", "B"}},
      {"A\nB", {"A", "B"}},
      {"A\rB\r", {"A", "B"}},
      {"A\r\n\r\nB", {"A", "", "B"}},
      {"a\r\nb\nc", {"a", "b", "c"}},
      {"a\r\n\r\n", {"a", ""}},
      {"A\x1a"
       "B\r\n",
       {"A"}},
      {" A \t\r\n", {" A \t"}},  // taken whole, blanks kept
      {std::string("\x00\xff\x81\r\n", 5), {std::string("\x00\xff\x81", 3)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(dos::SplitTextLines(c.text), c.lines);
  }
}

TEST(TextLinesTest, JoinedLinesSplitBackTheSame) {
  const std::vector<std::string> lines = {"A", "", std::string("\x00\xff", 2), " B "};
  const std::string text = dos::JoinTextLines(lines);
  // 3 + 2 + 4 + 5 bytes: every line, the last one too, ends with CRLF.
  EXPECT_EQ(text, std::string("A\r\n\r\n\x00\xff\r\n B \r\n", 14));
  EXPECT_EQ(dos::SplitTextLines(text), lines);
}

}  // namespace
