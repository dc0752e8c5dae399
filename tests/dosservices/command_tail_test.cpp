#include "dosservices/command_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CommandTail, ArgumentsJoinedBySingleBlanks) {
  const struct Case {
    std::vector<const char*> argv;
    std::string tail;
  } cases[] = {
      {{"prog"}, ""},
      {{"prog", "A.ZIP"}, "A.ZIP"},
      {{"prog", "A.ZIP", "C:\\BBS\\", "LOCAL"}, "A.ZIP C:\\BBS\\ LOCAL"},
      // Nothing is quoted or dropped: an empty argument still takes its blank.
      {{"prog", "", "x y"}, " x y"},
      {{"prog", "\xFF\xB0", "\x01"}, "\xFF\xB0 \x01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    EXPECT_EQ(dos::CommandTail(static_cast<int>(c.argv.size()), c.argv.data()), c.tail);
  }
}

}  // namespace
