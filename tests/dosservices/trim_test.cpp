// Trimming at the ends of a text, with the blank sets the programs use.
#include "dosservices/trim.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Trim, EachEndWithEachBlankSet) {
  const struct {
    std::string text;
    std::string_view blanks;
    std::string leading;
    std::string trailing;
    std::string both;
  } cases[] = {
      {"  a b  ", dos::kBlank, "a b  ", "  a b", "a b"},
      // The blank alone by default: a tab around a name is the name's.
      {"\t a \t", dos::kBlank, "\t a \t", "\t a \t", "\t a \t"},
      {"\t a \t", dos::kBlankOrTab, "a \t", "\t a", "a"},
      {std::string("\0\x01 a\r\n", 6), dos::kBlankCodes, "a\r\n", std::string("\0\x01 a", 4), "a"},
      // 0xFF is text to every set (it is no byte 0-32).
      {" \xFF ", dos::kBlankCodes, "\xFF ", " \xFF", "\xFF"},
      {"    ", dos::kBlank, "", "", ""},
      {"", dos::kBlankOrTab, "", "", ""},
      {"abc", dos::kBlank, "abc", "abc", "abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("[" + c.text + "]");
    EXPECT_EQ(dos::TrimLeading(c.text, c.blanks), c.leading);
    EXPECT_EQ(dos::TrimTrailing(c.text, c.blanks), c.trailing);
    EXPECT_EQ(dos::Trim(c.text, c.blanks), c.both);
  }
}

TEST(Trim, BlankCodesAreTheBytesUpToTheBlank) {
  ASSERT_EQ(dos::kBlankCodes.size(), 33u);
  for (std::size_t code = 0; code <= 32; ++code) EXPECT_EQ(dos::kBlankCodes[code], char(code));
}

}  // namespace
