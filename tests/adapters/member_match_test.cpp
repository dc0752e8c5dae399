/*
 * Checks that adapters::MatchMembers keeps, in input order, the names whose last part after a
 * slash or backslash matches the DOS mask in any case.
 */
#include "adapters/member_match.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

TEST(MemberMatch, MatchIgnoresCaseAndThePath) {
  // The entry "sub/" has nothing after its slash, so even *.* does not pick it.
  const Names names = {"README.TXT", "sub/readme.txt", "sub/", "Ad.Com", "x\\AD.EXE"};
  struct Case {
    const char* mask;
    Names expected;
  } cases[] = {
      {"README.TXT", {"README.TXT", "sub/readme.txt"}},
      {"AD.*", {"Ad.Com", "x\\AD.EXE"}},
      {"*.*", {"README.TXT", "sub/readme.txt", "Ad.Com", "x\\AD.EXE"}},
      {"NONE.TXT", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    EXPECT_EQ(adapters::MatchMembers(names, c.mask), c.expected);
  }
}

}  // namespace
