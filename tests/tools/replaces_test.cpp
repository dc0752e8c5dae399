#include "tools/replaces.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tools/upmacro.h"

namespace {

using tools::kReplacesDone;
using tools::kReplacesNotFound;
using tools::kReplacesSameText;

TEST(ReplacesTest, TableOfCases) {
  struct Case {
    std::string line;
    std::string old_text;
    std::string new_text;
    int code;
    int count;
    std::string after;
  };
  const Case cases[] = {
      {"Your file @F_N@ failed.", "@F_N@", "@SFILENAME@", kReplacesDone, 1,
       "Your file @SFILENAME@ failed."},
      {"@F_N@ and @F_N@", "@F_N@", "@SFILENAME@", kReplacesDone, 2, "@SFILENAME@ and @SFILENAME@"},
      // Found in another case: nothing replaced, but the trailing blanks still go.
      {"file @f_n@ \t  ", "@F_N@", "@SFILENAME@", kReplacesDone, 0, "file @f_n@"},
      {"@F_N@ x @f_n@   ", "@F_N@", "@SFILENAME@", kReplacesDone, 1, "@SFILENAME@ x @f_n@"},
      // Trailing characters 0-32 are all dropped, NUL included.
      {std::string("@F_N@\x01\0 \r", 9), "@F_N@", "X", kReplacesDone, 1, "X"},
      {"no code here   ", "@F_N@", "@SFILENAME@", kReplacesNotFound, 0, "no code here   "},
      {"", "@F_N@", "X", kReplacesNotFound, 0, ""},
      // The blanks around the old text are left out of the containment test only.
      {"a @F_N@b  ", " @F_N@ ", "X", kReplacesDone, 0, "a @F_N@b"},
      {"a @F_N@ b  ", " @F_N@ ", "X", kReplacesDone, 1, "aXb"},
      {"anything  ", "", "X", kReplacesNotFound, 0, "anything  "},
      {"anything  ", " \t", "X", kReplacesNotFound, 0, "anything  "},
      {"x @F_N@  ", "@F_N@", "@F_N@", kReplacesSameText, 0, "x @F_N@  "},
      {"x  ", "@F_N@", "@F_N@", kReplacesNotFound, 0, "x  "},
      // Each search starts again at the front, so a match the replacement forms is replaced too.
      {"AAB", "AB", "B", kReplacesDone, 2, "B"},
      // A new text holding the old one would never end that way: the search goes on behind it.
      {"AAA", "A", "AA", kReplacesDone, 3, "AAAAAA"},
      {"\xB0@F_N@\xDB", "@F_N@", "@SFILENAME@", kReplacesDone, 1, "\xB0@SFILENAME@\xDB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("line \"" + c.line + "\" old \"" + c.old_text + "\"");
    std::string line = c.line;
    const tools::ReplacesResult result = tools::REPLACES(line, c.old_text, c.new_text);
    EXPECT_EQ(result.code, c.code);
    EXPECT_EQ(result.count, c.count);
    EXPECT_EQ(line, c.after);
  }
}

}  // namespace

namespace {

// Long lines of codes: the work grows with the line, not with its square (a 400 KB line took
// half a minute when every replacement moved the rest of the line).
TEST(ReplacesTest, LongLinesOfCodesInOnePass) {
  struct Case {
    std::size_t codes;
    double limit_seconds;
  };
  for (const Case c : {Case{80'000, 20.0}, Case{2'000'000, 120.0}}) {
    SCOPED_TRACE(c.codes);
    std::string line;
    std::string expected;
    for (std::size_t i = 0; i < c.codes; ++i) {
      line += i % 2 ? "@F_N@" : "@N_O_F@";
      expected += i % 2 ? "@SFILENAME@" : "@SNUMMEMBERS@";
    }
    const auto start = std::chrono::steady_clock::now();
    const std::string upgraded = tools::UpgradeMacroLine(line);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(upgraded == expected);
    EXPECT_LT(took.count(), c.limit_seconds);
  }
}

}  // namespace
