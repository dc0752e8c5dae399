// Which index SIFT_DUPINDEX names, and the server URI as messages show it: without its password.
#include "dupcheck/index_address.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(IndexAddressTest, ServerUrisAreTheTwoSchemesOfLibpq) {
  struct Case {
    const char* text;
    bool server;
  };
  const Case cases[] = {
      {"postgresql://db/sift", true},
      {"postgres://db/sift", true},
      {"postgresql:///sift?host=/run/postgresql", true},
      {"/var/lib/sift/DUPINDEX.DB", false},
      {"C:\\SIFT\\DUPINDEX.DB", false},
      {"postgresql:/db", false},
      {"POSTGRESQL://db/sift", false},  // libpq takes the scheme in lower case only
      {"host=db dbname=sift", false},   // key=value strings are not taken: a file could be named so
      {"mysql://db/sift", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(dupcheck::IsServerUri(c.text), c.server);
  }
}

TEST(IndexAddressTest, PasswordsAreHiddenWhereverTheUriHoldsThem) {
  struct Case {
    std::string uri;
    std::string shown;
  };
  const Case cases[] = {
      {"postgresql://bbs:s3cret@db.example/sift", "postgresql://bbs:***@db.example/sift"},
      {"postgres://bbs:s3cret@db:5433,db2:5433/sift?sslmode=require",
       "postgres://bbs:***@db:5433,db2:5433/sift?sslmode=require"},
      {"postgresql://bbs@db/sift", "postgresql://bbs@db/sift"},
      {"postgresql://db/sift", "postgresql://db/sift"},
      {"postgresql://bbs:@db/sift", "postgresql://bbs:@db/sift"},  // an empty one hides nothing
      // libpq's user part runs to the first '@' before any '/', so a '?' in it is the password's.
      {"postgresql://bbs:a?b@db/sift", "postgresql://bbs:***@db/sift"},
      {"postgresql:///sift?host=/run/pg&password=s3cret&user=bbs",
       "postgresql:///sift?host=/run/pg&password=***&user=bbs"},
      {"postgresql:///sift?password=s3cret", "postgresql:///sift?password=***"},
      {"postgresql:///sift?pass%77ord=s3cret", "postgresql:///sift?pass%77ord=***"},
      {"postgresql://bbs:one@db/sift?password=two", "postgresql://bbs:***@db/sift?password=***"},
      {"postgresql:///sift?passwordx=visible&xpassword=visible",
       "postgresql:///sift?passwordx=visible&xpassword=visible"},
      {"postgresql://bbs:p%40ss%00\xFF@db/sift", "postgresql://bbs:***@db/sift"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(dupcheck::WithoutPassword(c.uri), c.shown);
    EXPECT_EQ(dupcheck::Shown(dupcheck::IndexAddress::Server(c.uri)), c.shown);
  }
  EXPECT_EQ(dupcheck::Shown(dupcheck::IndexAddress::File("/srv/bbs/password=x/DUPINDEX.DB")),
            "/srv/bbs/password=x/DUPINDEX.DB");
}

// libpq quotes pieces of a URI it cannot take ("invalid percent-encoded token"), so a server's
// message loses the password as written and as decoded.
TEST(IndexAddressTest, ServerMessagesLoseThePassword) {
  struct Case {
    const char* label;
    std::string message;
    std::string uri;
    std::string left;
  };
  const Case cases[] = {
      {"as written", "invalid percent-encoded token: \"s3%zzcret\"",
       "postgresql://bbs:s3%zzcret@db/sift", "invalid percent-encoded token: \"***\""},
      {"decoded", "bad: p@ss and p%40ss", "postgresql://bbs:p%40ss@db/sift", "bad: *** and ***"},
      {"as a parameter", "value s3cret", "postgresql:///sift?password=s3cret", "value ***"},
      {"longest first", "ab abc", "postgresql://u:abc@db/x?password=ab", "*** ***"},
      {"no password", "timeout expired", "postgresql://bbs@db/sift", "timeout expired"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(dupcheck::WithoutSecrets(c.message, c.uri), c.left);
  }
}

}  // namespace
