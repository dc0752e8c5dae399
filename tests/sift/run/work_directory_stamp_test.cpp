// The work directory's stamp names its owner for the "in use" report: an uploaded name cannot
// forge another owner or reach a terminal, and a stamp without an owner reads as another run.
#include "sift/run/work_directory_stamp.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using sift::OwnerText;
using sift::WorkDirOwner;
using sift::WorkDirOwnerFromStamp;
using sift::WorkDirStampText;

TEST(WorkDirectoryStampTest, TheOwnerReadBackIsTheOneWritten) {
  struct Case {
    std::string name;
    WorkDirOwner written;
    std::string owner_text;
  };
  const Case cases[] = {
      {"plain",
       {"1234", "bbs1", "12-16-2026 19:40:02", "GAME.ZIP"},
       "by process 1234 on bbs1 since 12-16-2026 19:40:02 for GAME.ZIP"},
      // An upload named to look like more stamp lines, or to move the cursor, stays one value.
      {"hostile upload name",
       {"1234", "bbs1", "12-16-2026 19:40:02", "A.ZIP\r\nProcess: 666\x1b[2J"},
       "by process 1234 on bbs1 since 12-16-2026 19:40:02 for A.ZIP  Process: 666 [2J"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = WorkDirStampText(c.written);
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
    EXPECT_EQ(OwnerText(WorkDirOwnerFromStamp(text)), c.owner_text);
  }
}

TEST(WorkDirectoryStampTest, StampsWrittenOtherwise) {
  struct Case {
    std::string name;
    std::string text;
    std::string owner_text;
  };
  const Case cases[] = {
      {"an older version's stamp",
       "The work directory of sift for one upload; removed at the end of the run.\r\n",
       "by another run"},
      {"empty", "", "by another run"},
      {"only a process, LF line ends", "Process: 77\nHost: \x07node\n", "by process 77 on  node"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OwnerText(WorkDirOwnerFromStamp(c.text)), c.owner_text);
  }
}

}  // namespace
