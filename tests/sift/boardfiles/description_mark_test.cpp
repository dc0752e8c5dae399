// The mark of a failed upload in its description.
#include "sift/boardfiles/description_mark.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using boardfiles::DoorNamMark;
using Lines = std::vector<std::string>;

TEST(DescriptionMarkTest, UpdescLineHas31BlanksBeforeTheMark) {
  EXPECT_EQ(boardfiles::UpdescMarkLine("Old - Newest file is 03-05-1994"),
            std::string(31, ' ') + "| Sifter > Old - Newest file is 03-05-1994");
}

TEST(DescriptionMarkTest, DoorNamEntryGetsTheMarkBeforeItsEmptyLine) {
  const std::string spec = "C:\\UP\\FILE.ZIP";
  const std::string mark = "| Sifter > Bad";
  struct Case {
    const char* label;
    Lines lines;
    DoorNamMark::Outcome outcome;
    Lines marked;
  };
  const Case cases[] = {
      {"entry between others",
       {"C:\\UP\\A.ZIP", "| a", "", spec, "| one", "| two", "", "C:\\UP\\B.ZIP", "| b", ""},
       DoorNamMark::Outcome::kMarked,
       {"C:\\UP\\A.ZIP", "| a", "", spec, "| one", "| two", mark, "", "C:\\UP\\B.ZIP", "| b", ""}},
      {"empty line right after the entry line",
       {spec, "", "rest"},
       DoorNamMark::Outcome::kMarked,
       {spec, mark, "", "rest"}},
      // Only the first entry of a name listed twice is marked.
      {"first of two entries",
       {spec, "| one", "", spec, "| again", ""},
       DoorNamMark::Outcome::kMarked,
       {spec, "| one", mark, "", spec, "| again", ""}},
      // The entry line must equal the upload argument: a line that only holds it is another
      // upload's.
      {"no equal line",
       {"C:\\UP\\FILE.ZIPX", "| x", "", "c:\\up\\file.zip", "| y", ""},
       DoorNamMark::Outcome::kNoEntry,
       {}},
      {"entry is the last line",
       {"C:\\UP\\A.ZIP", "| a", "", spec},
       DoorNamMark::Outcome::kNoEntry,
       {}},
      {"empty list", {}, DoorNamMark::Outcome::kNoEntry, {}},
      {"no empty line after the entry",
       {spec, "| one", "| two"},
       DoorNamMark::Outcome::kNoEmptyLine,
       {}},
      // Only "|" lines belong to the entry: the mark must not land in the next upload's entry.
      {"next entry right after the description lines",
       {spec, "| one", "C:\\UP\\B.ZIP", "| b", ""},
       DoorNamMark::Outcome::kNoEmptyLine,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const DoorNamMark result = boardfiles::MarkDoorNamEntry(c.lines, spec, "Bad");
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.lines, c.marked);
  }
}

}  // namespace
