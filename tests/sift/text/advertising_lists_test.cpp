// Lines of the CRC list and the name list.
#include "sift/text/advertising_lists.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A line splits at the first comma outside quotes. Blanks and quotes are trimmed, text after a
// closing quote is dropped, the CRC is cut to 8 characters and the name to 12, and text that is
// not hex stays as written.
TEST(CrcList, Fields) {
  struct Case {
    std::string line;
    std::string crc;
    std::string name;
  } cases[] = {
      {"1A2B3C,AD.TXT", "1A2B3C", "AD.TXT"},
      {"  DEADBEEF ,  BBS.NFO", "DEADBEEF", "BBS.NFO"},
      {"\"DEADBEEF\",\"ADVERT, TOO\"", "DEADBEEF", "ADVERT, TOO"},
      {"\" 12AB \" junk,X", "12AB", "X"},
      {"123456789,A_VERY_LONG_NAME.TXT", "12345678", "A_VERY_LONG_"},
      {"ABC", "ABC", ""},
      {"", "", ""},
      {"not hex!,Z", "not hex!", "Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const sift::CrcListEntry entry = sift::ParseCrcListLine(c.line);
    EXPECT_EQ(entry.crc, c.crc);
    EXPECT_EQ(entry.name, c.name);
  }
}

// Upper-case hex without leading zeros, where zero gives "0".
TEST(CrcList, HexTextAsTheListWritesIt) {
  EXPECT_EQ(sift::CrcHexText(0), "0");
  EXPECT_EQ(sift::CrcHexText(0x0ABCu), "ABC");
  EXPECT_EQ(sift::CrcHexText(0x0DEADBEFu), "DEADBEF");
  EXPECT_EQ(sift::CrcHexText(0xCBF43926u), "CBF43926");
}

// The line is cut to 11 characters first and trimmed after, so "ABCDEFGHIJK XYZ" keeps only its
// first word.
TEST(NameList, EntriesCutThenTrimmed) {
  struct Case {
    std::string line;
    std::string entry;
  } cases[] = {
      {"  *.BBS  ", "*.BBS"},
      {"ABCDEFGHIJK XYZ", "ABCDEFGHIJK"},
      {"   ", ""},
      {"..\\*.*", "..\\*.*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(sift::NameListEntry(c.line), c.entry);
  }
}

}  // namespace
