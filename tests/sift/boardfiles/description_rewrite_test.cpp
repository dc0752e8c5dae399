// The description files rewritten as values: FILE_ID.DIZ in UPDESC and $DOOR.NAM, the date line.
#include "sift/boardfiles/description_rewrite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sift/errors/run_abort.h"
#include "sift/errors/runtime_errors.h"

namespace {

using Lines = std::vector<std::string>;
using boardfiles::DoorNamWithDateLine;
using boardfiles::DoorNamWithDescription;
using boardfiles::UpdescWithDescription;

// The 33-character fixed part of an UPDESC first line: everything the description is appended to.
const std::string kPrefix = "FILE.ZIP         12345  12-16-26 ";  // 33 characters
// Continuation lines of an UPDESC description start with 31 blanks.
const std::string kIndent(31, ' ');

int RuntimeErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const sift::RunAbort& abort) {
    return abort.error_number();
  }
  return -1;
}

// The old first line keeps its first 33 characters and gets the first DIZ line, and old
// continuation lines are dropped. Each further DIZ line becomes the indent plus "| " plus at most
// 46 characters. A leading "/" in the old description is kept and uses one of the 46 places,
// leaving 45.
TEST(UpdescWithDescription, PrefixAndContinuationLines) {
  const std::string long_line(50, 'L');
  struct Case {
    const char* what;
    Lines old_lines;
    Lines description;
    Lines expected;
  } cases[] = {
      {"one line",
       {kPrefix + "What the caller typed", "  | more"},
       {"A fine tool"},
       {kPrefix + "A fine tool"}},
      {"continuation lines, cut to 46",
       {kPrefix + "Old"},
       {"First", long_line},
       {kPrefix + "First", kIndent + "| " + std::string(46, 'L')}},
      {"a / description keeps its /",
       {kPrefix + "/Private"},
       {long_line},
       {kPrefix + "/" + std::string(45, 'L')}},
      {"a short first line", {"SHORT"}, {"Text"}, {"SHORTText"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(UpdescWithDescription(c.old_lines, c.description), c.expected);
  }
  // An empty FILE_ID.DIZ has no first line to read.
  EXPECT_EQ(RuntimeErrorOf([] { UpdescWithDescription({kPrefix + "Old"}, {}); }),
            sift::kInputPastEnd);
  EXPECT_EQ(RuntimeErrorOf([] { UpdescWithDescription({}, {"Text"}); }), sift::kInputPastEnd);
}

// Only the line equal to the argument starts the entry. Its "|" lines, up to the empty line, are
// replaced by the DIZ lines. The old leading "/" stays in front of the first new line, and other
// entries, even with 50-character lines, are left alone.
TEST(DoorNamWithDescription, ReplacesOnlyTheUploadsEntry) {
  const std::string arg = "C:\\UP\\FILE.ZIP";
  const Lines list = {"C:\\UP\\OTHER.ZIP",
                      "| Another upload",
                      "",
                      "C:\\UP\\FILE.ZIP.BAK",
                      "C:\\UP\\FILE.ZIP",
                      "| /Old text",
                      "| more old",
                      "",
                      "C:\\UP\\LAST.ZIP",
                      "| " + std::string(50, 'x'),
                      ""};
  const auto out = DoorNamWithDescription(list, arg, "FILE.ZIP", {"New one", "New two"});
  ASSERT_TRUE(out.has_value());
  const Lines expected = {"C:\\UP\\OTHER.ZIP",
                          "| Another upload",
                          "",
                          "C:\\UP\\FILE.ZIP.BAK",  // holds the argument but names another file
                          "C:\\UP\\FILE.ZIP",
                          "| /New one",
                          "| New two",
                          "",
                          "C:\\UP\\LAST.ZIP",
                          "| " + std::string(50, 'x'),
                          ""};
  EXPECT_EQ(*out, expected);
}

// No matching entry gives nullopt. An entry that does match but is not closed by an empty line
// after its "|" lines, or that gets no DIZ lines, aborts with kInputPastEnd.
TEST(DoorNamWithDescription, MissingEntryAndBrokenBlocks) {
  const std::string arg = "C:\\UP\\FILE.ZIP";
  EXPECT_FALSE(DoorNamWithDescription({"C:\\UP\\OTHER.ZIP", "| x", ""}, arg, "FILE.ZIP", {"New"})
                   .has_value());
  struct Case {
    const char* what;
    Lines list;
    Lines description;
  } cases[] = {
      {"no closing empty line", {arg, "| Old", "| more"}, {"New"}},
      {"nothing after the entry line", {arg}, {"New"}},
      {"an empty FILE_ID.DIZ", {arg, "| Old", ""}, {}},
      // Only "|" lines belong to the entry: the next upload's entry is not taken along.
      {"next entry right after the description lines",
       {arg, "| Old", "C:\\UP\\NEXT.ZIP", "| next", ""},
       {"New"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(
        RuntimeErrorOf([&] { DoorNamWithDescription(c.list, arg, "FILE.ZIP", c.description); }),
        sift::kInputPastEnd);
  }
}

TEST(DateLine, Texts) {
  // With the count flag set, "12 files - " goes before the dates. UpdescDateLine only adds the
  // 31-blank indent in front.
  EXPECT_EQ(boardfiles::DateLineText("05-06-1995", "03-04-1993", 12, true),
            "| 12 files - New:05-06-1995  Old:03-04-1993");
  EXPECT_EQ(boardfiles::DateLineText("05-06-1995", "03-04-1993", 12, false),
            "| New:05-06-1995  Old:03-04-1993");
  EXPECT_EQ(boardfiles::UpdescDateLine("| New:05-06-1995  Old:03-04-1993"),
            kIndent + "| New:05-06-1995  Old:03-04-1993");
}

TEST(DoorNamWithDateLine, AfterTheDescriptionLines) {
  const std::string arg = "C:\\UP\\FILE.ZIP";
  const std::string date = "| New:05-06-1995  Old:03-04-1993";
  const Lines list = {"C:\\UP\\OTHER.ZIP", "| x", "", arg, "| One", "| Two", "", "C:\\UP\\Z.ZIP"};
  // The date line goes after the entry's last "|" line, just before its closing empty line.
  const auto out = DoorNamWithDateLine(list, arg, "FILE.ZIP", date);
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(*out, (Lines{"C:\\UP\\OTHER.ZIP", "| x", "", arg, "| One", "| Two", date, "",
                         "C:\\UP\\Z.ZIP"}));
  // Only a line that is the argument itself counts.
  EXPECT_FALSE(DoorNamWithDateLine({" " + arg, "| One", ""}, arg, "FILE.ZIP", date).has_value());
  // Without an empty line closing the "|" lines, even when another entry follows, the date line
  // cannot be placed and the run aborts.
  for (const Lines& broken :
       {Lines{arg, "| One"}, Lines{arg, "| One", "C:\\UP\\Z.ZIP", "| z", ""}}) {
    SCOPED_TRACE(broken.size());
    EXPECT_EQ(RuntimeErrorOf([&] { DoorNamWithDateLine(broken, arg, "FILE.ZIP", date); }),
              sift::kInputPastEnd);
  }
}

}  // namespace
