/*
 * Checks that ShadowScreen follows a byte stream as an 80x25 PC console would. It covers cursor
 * movement, SGR colour sequences turned into PC attributes, text landing in cells, scrolling,
 * clears, the Effect that Put reports for each byte, and direct writes that leave the cursor
 * alone. Every case starts from a fresh screen, with the cursor at row 1, column 1 and attribute
 * 0x07. Rows and columns are counted from 1.
 */
#include "sift/screen/shadow_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using sift::ShadowScreen;

// Each case is fed to a fresh screen and only the final cursor position is checked. Writing column
// 80 leaves the cursor there until the next printable byte wraps it. In the case with twenty
// parameters, only the first two count.
TEST(ShadowScreenTest, CursorMovesAsOnTheConsole) {
  struct Case {
    std::string bytes;
    int row;
    int column;
  };
  const Case cases[] = {
      {"\x1b[5;10H", 5, 10},
      {"\x1b[5;10f", 5, 10},
      {"\x1b[5;10H\x1b[H", 1, 1},
      {"\x1b[;7H", 1, 7},             // empty row parameter means 1
      {"\x1b[12H", 12, 1},            // column defaults to 1
      {"\x1b[99;99H", 25, 80},        // clamped to the screen
      {"\x1b[0;0H", 1, 1},            // 0 counts as 1
      {"\x1b[3;70H\x1b[40C", 3, 80},  // forward stops at column 80
      {"\x1b[3;10H\x1b[C", 3, 11},    // no count: one column
      {"\x1b[3;10H\x1b[2A\x1b[4B\x1b[3D", 5, 7},
      {"\x1b[9;9H\x1b[s\x1b[20;1Hxyz\x1b[u", 9, 9},
      {"\x1b[4;5Hab\n", 5, 7},  // LF goes down only
      {"\x1b[4;5Hab\r", 4, 1},
      {"\x1b[4;5Hab\n\r", 5, 1},  // the frame's line end
      {"\x1b[4;5H\b\b", 4, 3},
      {"\x1b[4;1H\b", 4, 1},
      {"\x1b[4;3H\t", 4, 9},
      {"\x1b[4;80Hx", 4, 80},  // column 80 written: the cursor waits there
      {"\x1b[4;80Hxy", 5, 2},  // and the next character starts the next row
      {"\x1b[4;80Hx\r", 4, 1},
      {"\x1b[7;7H\x1b[2J", 1, 1},         // clear screen goes home
      {"\x1b[7;7H\x07", 7, 7},            // the bell moves nothing
      {"\x1b[99999999999999;3H", 25, 3},  // a huge number neither overflows nor wraps
      {"\x1b[?25l\x1b[6;6H", 6, 6},       // private sequences are swallowed
      {"\x1b[1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18;19;20H", 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    ShadowScreen screen;
    screen.Feed(c.bytes);
    EXPECT_EQ(screen.cursor_row(), c.row);
    EXPECT_EQ(screen.cursor_column(), c.column);
  }
}

// The colour strings of the caller screen, and what the sysop's screen must show for them.
TEST(ShadowScreenTest, ColourSequencesGiveThePcAttribute) {
  // An attribute holds the foreground in its low nibble and the background in bits 4 to 6, with
  // bit 7 for blink. ANSI colour numbers put red in bit 0 and blue in bit 2, the reverse of the PC
  // order, so 34 (4) becomes 1 and bold adds 8: 0x09. In the same way, 44 then 33 give background
  // 1 and foreground 6: 0x16. The codes 22 and 25 clear bold and blink, and 39 and 49 restore the
  // default colours while keeping bold.
  struct Case {
    std::string bytes;
    unsigned attribute;
  };
  const Case cases[] = {
      {"", 0x07},
      {"\x1b[0m", 0x07},
      {"\x1b[m", 0x07},
      {"\x1b[39m\x1b[40m\x1b[0;1;5;31m", 0x8C},  // blinking bright red
      {"\x1b[0;30;47m", 0x70},                   // black on grey
      {"\x1b[0;31;40m", 0x04},                   // red
      {"\x1b[1;31;40m", 0x0C},
      {"\x1b[1;32;40m", 0x0A},
      {"\x1b[1;33;40m", 0x0E},
      {"\x1b[1;34;40m", 0x09},
      {"\x1b[1;36;40m", 0x0B},
      {"\x1b[1;37;40m", 0x0F},
      {"\x1b[0;1;30;47m", 0x78},  // dark grey on grey
      {"\x1b[0;1;37;41m", 0x4F},
      {"\x1b[1;30m", 0x08},
      {"\x1b[44m\x1b[33m", 0x16},
      {"\x1b[1;5;32m\x1b[22;25m", 0x02},
      {"\x1b[1;35;46m\x1b[39;49m", 0x0F},
      {"\x1b[1m\x1b[0m", 0x07},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    ShadowScreen screen;
    screen.Feed(c.bytes);
    EXPECT_EQ(screen.attribute(), c.attribute);
  }
}

// Every one of the 256 attributes starts from a non-default state (bold, blink, magenta on cyan).
// SgrForAttribute must therefore set or clear every part itself and cannot rely on defaults.
TEST(ShadowScreenTest, EveryAttributeSurvivesItsOwnSgrSequence) {
  for (int attribute = 0; attribute < 256; ++attribute) {
    SCOPED_TRACE(attribute);
    ShadowScreen screen;
    screen.Feed("\x1b[1;5;35;46m");
    screen.Feed(sift::SgrForAttribute(static_cast<unsigned char>(attribute)));
    EXPECT_EQ(screen.attribute(), attribute);
  }
}

TEST(ShadowScreenTest, TextLandsInCellsWithTheCurrentAttribute) {
  ShadowScreen screen;
  // Columns 78 to 80 take ABC and D wraps to row 4. Byte 255 is kept as 0xFF in the shadow cell.
  screen.Feed("\x1b[3;78H\x1b[1;36;40mABCD\x1b[0m\xdb\xff");
  EXPECT_EQ(screen.TextAt(3, 78, 3), "ABC");
  EXPECT_EQ(screen.At(4, 1).character, 'D');
  EXPECT_EQ(screen.At(4, 1).attribute, 0x0B);
  EXPECT_EQ(screen.At(4, 2), (sift::ScreenCell{0xDB, 0x07}));
  EXPECT_EQ(screen.At(4, 3).character, 0xFF);
  EXPECT_EQ(screen.At(3, 77), (sift::ScreenCell{' ', 0x07}));  // untouched
}

TEST(ShadowScreenTest, ASequenceSplitBetweenWritesStillActs) {
  ShadowScreen screen;
  // Feeding one byte per call only works if the parser's state carries over between Feed calls.
  for (char c : std::string("\x1b[12;34H\x1b[1;33;40mX")) screen.Feed(std::string(1, c));
  EXPECT_EQ(screen.At(12, 34), (sift::ScreenCell{'X', 0x0E}));
}

TEST(ShadowScreenTest, ALoneEscapeIsDroppedAndTheNextByteShown) {
  ShadowScreen screen;
  // An escape not followed by '[' is dropped. The second escape is not shown either: it begins a
  // new escape that B ends, and then B is shown.
  screen.Feed(
      "\x1b"
      "A\x1b\x1b"
      "B");
  EXPECT_EQ(screen.TextAt(1, 1, 3), "AB ");
}

TEST(ShadowScreenTest, WritingPastTheLastRowScrollsUp) {
  ShadowScreen screen;
  // The line feed on row 25 scrolls, so "top" is lost and "second" rises to row 1. The new bottom
  // row takes the current attribute: blue background 1 with foreground 7 gives 0x17.
  screen.Feed("\x1b[1;1Htop\x1b[2;1Hsecond\x1b[25;1H\x1b[44mlast\n");
  EXPECT_EQ(screen.TextAt(1, 1, 6), "second");
  EXPECT_EQ(screen.TextAt(24, 1, 4), "last");
  EXPECT_EQ(screen.At(25, 1), (sift::ScreenCell{' ', 0x17}));  // new row in the current colour
  EXPECT_EQ(screen.cursor_row(), 25);

  // Column 80 of the last row is written without scrolling. Only the following "z" scrolls the
  // screen, which moves "xy" up to row 24.
  screen.Feed("\x1b[25;79Hxy");  // the bottom-right cell alone does not scroll yet
  EXPECT_EQ(screen.TextAt(25, 79, 2), "xy");
  EXPECT_EQ(screen.cursor_column(), 80);
  screen.Feed("z");
  EXPECT_EQ(screen.TextAt(24, 79, 2), "xy");
  EXPECT_EQ(screen.TextAt(25, 1, 1), "z");
}

TEST(ShadowScreenTest, ClearsUseTheCurrentAttribute) {
  ShadowScreen screen;
  for (int row = 1; row <= 25; ++row) screen.Feed("\x1b[" + std::to_string(row) + ";1H#####");

  // ESC[K blanks from the cursor to the end of its row with 0x47 (red background). The rows below
  // it stay unchanged.
  screen.Feed("\x1b[3;3H\x1b[41m\x1b[K");
  EXPECT_EQ(screen.TextAt(3, 1, 5), "##   ");
  EXPECT_EQ(screen.At(3, 80).attribute, 0x47);
  EXPECT_EQ(screen.TextAt(4, 1, 5), "#####");

  // ESC[J blanks from the cursor to the end of the screen but does not move the cursor. Row 4
  // above it keeps its text.
  screen.Feed("\x1b[5;2H\x1b[J");
  EXPECT_EQ(screen.TextAt(5, 1, 5), "#    ");
  EXPECT_EQ(screen.TextAt(25, 1, 5), "     ");
  EXPECT_EQ(screen.TextAt(4, 1, 5), "#####");
  EXPECT_EQ(screen.cursor_row(), 5);

  // After the black background is set, the full clear leaves every cell as a blank with 0x07.
  screen.Feed("\x1b[40m\x1b[2J");
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(screen.RowText(row), std::string(80, ' '));
    EXPECT_EQ(screen.At(row, 40).attribute, 0x07);
  }
}

TEST(ShadowScreenTest, ClearScreenReportsItself) {
  ShadowScreen screen;
  std::string text = "a\x1b[2J";
  std::vector<ShadowScreen::Effect> effects;
  // Put reports kClearedScreen only on the final J of ESC[2J. A lone J afterwards is plain text
  // and reports kNone.
  for (char c : text) effects.push_back(screen.Put(static_cast<unsigned char>(c)));
  EXPECT_EQ(effects.back(), ShadowScreen::Effect::kClearedScreen);
  EXPECT_EQ(std::count(effects.begin(), effects.end(), ShadowScreen::Effect::kClearedScreen), 1);
  EXPECT_EQ(screen.Put('J'), ShadowScreen::Effect::kNone);
}

TEST(ShadowScreenTest, DirectWritesRunOnAndStopAtTheScreenEnd) {
  ShadowScreen screen;
  screen.Feed("\x1b[10;10H\x1b[1;32m");
  // Direct writes run from 24,80 on to 25,1 and drop whatever would fall past 25,80. The attribute
  // 0x0A checked below comes from the earlier bold green and is left unchanged by these writes.
  screen.WriteAt("ABCDE", 24, 78, 0x4F);
  EXPECT_EQ(screen.TextAt(24, 78, 3), "ABC");
  EXPECT_EQ(screen.TextAt(25, 1, 2), "DE");
  EXPECT_EQ(screen.At(25, 2).attribute, 0x4F);
  screen.WriteAt("XYZ", 25, 79, 0x1E);  // the Z has no cell left
  EXPECT_EQ(screen.TextAt(25, 79, 2), "XY");
  // The cursor and the current colour are not touched.
  EXPECT_EQ(screen.cursor_row(), 10);
  EXPECT_EQ(screen.cursor_column(), 10);
  EXPECT_EQ(screen.attribute(), 0x0A);

  // FillToEnd blanks from the cursor position to the end of the screen with the given attribute.
  // It leaves the cell before the cursor, and the cursor itself, unchanged.
  screen.FillToEnd(0x30);
  EXPECT_EQ(screen.At(10, 9).attribute, 0x07);
  EXPECT_EQ(screen.At(10, 10), (sift::ScreenCell{' ', 0x30}));
  EXPECT_EQ(screen.At(25, 80), (sift::ScreenCell{' ', 0x30}));
  EXPECT_EQ(screen.cursor_column(), 10);
}

}  // namespace
