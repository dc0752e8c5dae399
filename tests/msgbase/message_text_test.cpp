/*
 * Checks how message text becomes 128-byte text records and back. TextToRecords writes CR LF or a
 * lone CR as byte 0xE3, drops a lone LF, and pads with spaces to whole records. RecordsToText
 * turns each 0xE3 back into LF and drops the padding after the last line end.
 */
#include "msgbase/message_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Spaces(std::size_t n) {
  return std::string(n, ' ');
}

TEST(MessageTextTest, LineEndsAndPadding) {
  const std::string a127(127, 'a');
  struct Case {
    const char* what;
    std::string text;
    std::string records;
  } cases[] = {
      {"empty text: one record of spaces", "", Spaces(128)},
      {"CR LF is one 227", "HI\r\n", "HI\xe3" + Spaces(125)},
      {"lone LF dropped, lone CR kept as 227", "A\nB\rC",
       "AB\xe3"
       "C" +
           Spaces(124)},
      {"NUL and 0xFF kept", std::string("\x00\xff\r\n", 4),
       std::string("\x00\xff\xe3", 3) + Spaces(125)},
      {"127 bytes", a127, a127 + " "},
      {"128 bytes: one more record of spaces", a127 + "\r\n", a127 + "\xe3" + Spaces(128)},
      {"129 bytes", a127 + "\r\nb",
       a127 +
           "\xe3"
           "b" +
           Spaces(127)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(msgbase::TextToRecords(c.text), c.records);
  }
}

TEST(MessageTextTest, RecordsReadBack) {
  EXPECT_EQ(msgbase::RecordsToText("ONE\xe3TWO  \xe3" + Spaces(118)), "ONE\nTWO  \n");
  EXPECT_EQ(msgbase::RecordsToText(Spaces(256)), "");
}

}  // namespace
