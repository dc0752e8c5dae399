// Where the index lies by default, and what the sysop is told when it cannot be used.
#include "dupcheck/index_location.h"

#include <gtest/gtest.h>

#include <string>

#include "dupcheck/index_fault.h"

namespace {

namespace fs = std::filesystem;

TEST(IndexLocationTest, DefaultLiesInTheInstallationsDataDirectoryNeverBesideThePrograms) {
  struct Case {
    const char* program_dir;
    const char* state_dir;
    const char* index;
  };
  const Case cases[] = {
      {"/usr/bin", "var", "/var/lib/sift/DUPINDEX.DB"},  // the package
      {"/usr/bin/", "var", "/var/lib/sift/DUPINDEX.DB"},
      {"/usr/local/bin", "var", "/usr/local/var/lib/sift/DUPINDEX.DB"},
      {"/opt/sift/bin", "var", "/opt/sift/var/lib/sift/DUPINDEX.DB"},
      {"/srv/bbs/SIFT/BIN", "var", "/srv/bbs/SIFT/var/lib/sift/DUPINDEX.DB"},  // a copied BIN
      {"/home/sysop/sift/build/bin", "var", "/home/sysop/sift/build/var/lib/sift/DUPINDEX.DB"},
      {"/usr/bin", "/srv/state", "/srv/state/lib/sift/DUPINDEX.DB"},  // configured absolute
      {"/opt/sift/bin", "state", "/opt/sift/state/lib/sift/DUPINDEX.DB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program_dir) + " with " + c.state_dir);
    const fs::path index = dupcheck::IndexPathFor(c.program_dir, c.state_dir);
    EXPECT_EQ(index, fs::path(c.index));
    const fs::path relative = index.lexically_relative(fs::path(c.program_dir).lexically_normal());
    EXPECT_TRUE(relative.empty() || *relative.begin() == "..") << "under the programs: " << index;
  }
}

TEST(IndexLocationTest, FaultLineNamesTheIndexOnceWithTheReasonAndTheWayOut) {
  using dupcheck::IndexAddress;
  const fs::path index = "/srv/bbs/var/lib/sift/DUPINDEX.DB";
  EXPECT_EQ(dupcheck::IndexFaultLine(IndexAddress::File(index),
                                     "index " + index.string() +
                                         " cannot be created: unable to open database "
                                         "file: Permission denied"),
            "dos-zdcs: duplicate index /srv/bbs/var/lib/sift/DUPINDEX.DB cannot be used: cannot "
            "be created: unable to open database file: Permission denied; set SIFT_DUPINDEX to a "
            "file in a directory the board's user may write (see dos-zdcs(1))");
  // A reason that does not start with the path is kept whole; control characters go.
  EXPECT_EQ(dupcheck::IndexFaultLine(IndexAddress::File("/x/I\x1b[2J.DB"), "busy\n"),
            "dos-zdcs: duplicate index /x/I [2J.DB cannot be used: busy ; set SIFT_DUPINDEX to a "
            "file in a directory the board's user may write (see dos-zdcs(1))");
  // A server is named without its password, and the way out is the server and its role.
  EXPECT_EQ(dupcheck::IndexFaultLine(IndexAddress::Server("postgresql://bbs:s3cret@db/sift"),
                                     "index postgresql://bbs:***@db/sift cannot be connected to "
                                     "(connect: timeout expired)"),
            "dos-zdcs: duplicate index postgresql://bbs:***@db/sift cannot be used: cannot be "
            "connected to (connect: timeout expired); check the server and the role that "
            "SIFT_DUPINDEX names (see dos-zdcs(1))");
}

}  // namespace
