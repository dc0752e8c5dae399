// Resolution words, wrapping and the four insertion positions.
#include "pixspec/description_text.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using pixspec::DescriptionLines;

// Lines builds a DescriptionLines whose first entries are the given strings, in order, and leaves
// the rest as constructed. Callers keep their lists no longer than the lines it holds.
DescriptionLines Lines(const std::vector<std::string>& given) {
  DescriptionLines lines;
  for (std::size_t i = 0; i < given.size(); ++i) lines[i] = given[i];
  return lines;
}

// Filled copies every line and drops only the empty lines at the end. An expectation can then list
// just the lines that carry text, while empty lines between filled ones stay and are compared.
std::vector<std::string> Filled(const DescriptionLines& lines) {
  std::vector<std::string> out(lines.begin(), lines.end());
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

// A word goes only when digits stand on both sides of each x, in either case, so "x1" and "3x"
// stay. A bracketed form goes whole, and every occurrence goes with its spare blank.
TEST(RemoveResolutionWords, Cases) {
  const struct {
    std::string line;
    std::string expected;
  } cases[] = {
      {"Nice 640x480 photo", "Nice photo"},
      {"[800x600x256] Sunset", "Sunset"},
      {"Old 1024X768 scan 1024X768", "Old scan"},
      {"Boxes and xylophones", "Boxes and xylophones"},
      {"x1 at the start", "x1 at the start"},
      {"ends with 3x", "ends with 3x"},
      {"a 1x1", "a"},
      {"", ""},
      {std::string("\xFF\x00"
                   "9x9 raw",
                   9),
       "raw"},  // bytes from outside
  };
  // SCOPED_TRACE puts the input line in any failure message.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(pixspec::RemoveResolutionWords(c.line), c.expected);
  }
}

TEST(WrapTail, CutsAtTheLastBlankAtOrBeforeTheWidth) {
  // For width 8, the last blank at or before 8 in "one two three" is at index 7. The line keeps
  // "one two", and "three" comes back without the blank.
  std::string line = "one two three";
  EXPECT_EQ(pixspec::WrapTail(line, 8), "three");
  EXPECT_EQ(line, "one two");

  std::string exact = "one two";
  // A line that fits the width comes back unchanged with an empty tail.
  EXPECT_EQ(pixspec::WrapTail(exact, 7), "");
  EXPECT_EQ(exact, "one two");

  // No blank at or before the width: the line is cut hard after it.
  std::string solid = "abcdefghij klm";
  EXPECT_EQ(pixspec::WrapTail(solid, 4), "efghij klm");
  EXPECT_EQ(solid, "abcd");
}

TEST(InsertResolution, Positions) {
  const std::string res = "[640x480x256]";
  const std::string sixty = "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll";
  const struct {
    const char* name;
    std::vector<std::string> before;
    std::string resolution;
    int position;  // as /R: names it
    bool force_private;
    std::vector<std::string> after;
    bool made_private;
  } cases[] = {
      {"position 0 keeps the private mark in front",
       {"/Secret picture"},
       res,
       0,
       false,
       {"/[640x480x256] Secret picture"},
       true},
      {"position 1 ends the resolution in column 45",
       {"Sunset over the bay"},
       res,
       1,
       false,
       {"Sunset over the bay" + std::string(13, ' ') + res},
       false},
      {"position 1 with /A pushes the resolution to line 2",
       {"Nice"},
       res,
       1,
       true,
       {"/Nice", res},
       true},
      {"position 1 wraps a long first line before line 2",
       {sixty, "second"},
       res,
       1,
       false,
       {"aaaa bbbb cccc dddd eeee ffff   " + res, "gggg hhhh iiii jjjj kkkk llll second"},
       false},
      // A first line ending exactly in column 33 would lose its last letter to the "[".
      {"position 1 keeps a line that reaches the resolution's column",
       {"aaaa bbbb cccc dddd eeee ffff ggg"},
       res,
       1,
       false,
       {"aaaa bbbb cccc dddd eeee ffff   " + res, "ggg"},
       false},
      {"position 2 ends the last line",
       {"one", "two", "three"},
       res,
       2,
       false,
       {"one", "two", "three " + res},
       false},
      {"position 3 adds a line",
       {"one", "two", "three"},
       res,
       3,
       false,
       {"one", "two", "three", res},
       false},
      {"position 5 adds nothing but still cleans",
       {"Was 1024x768 before"},
       res,
       5,
       false,
       {"Was before"},
       false},
      {"old resolution word goes first",
       {"Scan 1024x768 here"},
       res,
       0,
       false,
       {res + " Scan here"},
       false},
      {"no brackets", {"Sunset"}, "640x480x256", 3, false, {"Sunset", "640x480x256"}, false},
      {"skipped test: empty resolution only re-wraps",
       {"Sunset 320x200"},
       "",
       1,
       false,
       {"Sunset"},
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DescriptionLines lines = Lines(c.before);
    bool make_private = c.force_private;
    pixspec::InsertResolution(lines, c.resolution,
                              static_cast<pixspec::ResolutionPosition>(c.position), make_private);
    EXPECT_EQ(Filled(lines), c.after);
    EXPECT_EQ(make_private, c.made_private);
  }
}

TEST(InsertResolution, WrapsEveryLineToFortyFiveColumnsAndKeepsTheOverflowInLine15) {
  DescriptionLines lines;
  for (auto& line : lines) line = std::string(30, 'w') + " " + std::string(30, 'v');
  bool make_private = false;
  pixspec::InsertResolution(lines, "", pixspec::ResolutionPosition::kLastLineAlone, make_private);
  for (int i = 0; i < 14; ++i) EXPECT_LE(lines[static_cast<std::size_t>(i)].size(), 45u) << i;
  // Nothing is lost: 15 lines of two words each, all still there.
  std::size_t words = 0;
  for (const auto& line : lines) {
    // A word is counted at the first w or v from `at`, and the scan then jumps to the next blank.
    // A word with no blank after it ends the line's scan.
    for (std::size_t at = 0; (at = line.find_first_of("wv", at)) != std::string::npos;) {
      ++words;
      at = line.find(' ', at);
      if (at == std::string::npos) break;
    }
  }
  // Thirty words, two from each of the fifteen lines, prove the wrapping dropped none.
  EXPECT_EQ(words, 30u);
}

TEST(AddOverflowLine, JoinsLinesBeyondFifteen) {
  DescriptionLines lines;
  int count = 0;
  for (int i = 1; i <= 17; ++i) pixspec::AddOverflowLine(lines, count, "L" + std::to_string(i));
  EXPECT_EQ(count, 15);
  EXPECT_EQ(lines[14], "L15 L16 L17");
}

}  // namespace
