#include "dosservices/wildcard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WildcardTest, MatchesWholeHostNamesAsLongNameFindDoes) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"*.*", "README", true},  // every name, also one without a dot
      {"*.*", "a.b.c", true},
      {"*.*", ".hidden", true},
      {"*", "a.b.c", true},  // "*" runs over dots
      {"*.ZIP", "file.zip", true},
      {"*.ZIP", "FILE.ZIP", true},
      {"*.ZIP", "file.zip.bak", false},
      {"*.ZIP", "filezip", false},
      {"*.zip", "archive.tar.zip", true},
      {"?.TXT", "A.TXT", true},
      {"?.TXT", "AB.TXT", false},  // "?" is exactly one character
      {"?.TXT", ".TXT", false},
      {"FILE?.*", "FILE1.DAT", true},
      {"FILE.*", "FILE", true},  // a pattern ending in ".*" also matches the bare name
      {"FILE.*", "FILE.", true},
      {"FILE.*", "FILEX", false},
      {"FILE_ID.DIZ", "file_id.diz", true},
      {"FILE_ID.DIZ", "file_id.diz2", false},
      {"*ID*", "FILE_ID.DIZ", true},
      {"*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
      {"*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaab", true},
      {"", "", true},
      {"", "A", false},
      {"*", "", true},
      // Case folding is ASCII only: CP437 bytes match themselves.
      {"\x80*.TXT", "\x80x.txt", true},
      {"\x80*.TXT", "\x87x.txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " vs " + c.name);
    EXPECT_EQ(dos::WildcardMatch(c.pattern, c.name), c.match);
  }
}

TEST(WildcardTest, HasWildcard) {
  EXPECT_TRUE(dos::HasWildcard("*.ZIP"));
  EXPECT_TRUE(dos::HasWildcard("A?C"));
  EXPECT_FALSE(dos::HasWildcard("C:\\PCB\\X.ZIP"));
  EXPECT_FALSE(dos::HasWildcard(""));
}

}  // namespace
