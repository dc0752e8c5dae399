/*
 * Checks the status frame against kFramePicture, a picture of its 23 rows in which a few ASCII
 * characters stand for CP437 bytes. The plain frame is compared byte for byte. The coloured frame
 * is replayed through ShadowScreen to check its characters and attributes, and its chunk layout, a
 * golden file and the centring of the board name are also checked. FromPicture converts picture
 * rows into the bytes expected, and Joined concatenates the chunk lists before they are compared
 * or fed.
 */
#include "sift/screen/status_frame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "sift/screen/shadow_screen.h"
#include "support/testenv.h"

namespace {

// The frame as the sysop sees it, drawn with stand-ins for the CP437 characters:
// '#' 219 full block, '^' 223 upper half, '_' 220 lower half, '=' 196 line, '*' 254 square.
const char* const kFramePicture[] = {
    " #^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^#",
    " #      ###_            SIFTER PLUS 2.0 - POSITIVE PROTECTION PLUS! _        #",
    " #      ####            ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^        #",
    " # #############_                                                            #",
    " #  ^^^^####^^^^^                                                            #",
    " #      ####            File Name:                                           #",
    " #       ^^^            User Name:                                           #",
    " #___________________________________________________________________________#",
    " #                                                                           #",
    " # Description:                                                              #",
    " #===========================================================================#",
    " # * * Check CRC integrity of files :                                        #",
    " # * * Check age against            :                                        #",
    " # * * Processing imbedded archives :                                        #",
    " # * * Test for any virus infection :                                        #",
    " #===========================================================================#",
    " # * * Replace any archive comments :                                        #",
    " # * * Deleting any BBS advertising :                                        #",
    " # * * Testing for description file :                                        #",
    " # * * ZDCS testing for duplication :                                        #",
    " #===========================================================================#",
    " #                                                                           #",
    " ^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^",
};

// Changes only the five picture characters named in the comment above. Spaces and the letters of
// the labels pass through unchanged.
std::string FromPicture(std::string_view picture) {
  std::string row(picture);
  for (char& c : row) {
    switch (c) {
      case '#':
        c = '\xdb';
        break;
      case '^':
        c = '\xdf';
        break;
      case '_':
        c = '\xdc';
        break;
      case '=':
        c = '\xc4';
        break;
      case '*':
        c = '\xfe';
        break;
      default:
        break;
    }
  }
  return row;
}

std::string Joined(const std::vector<std::string>& chunks) {
  std::string all;
  for (const auto& chunk : chunks) all += chunk;
  return all;
}

// The plain frame is a clear screen followed by each row ended with "\n\r". With 23 rows in 23
// chunks, and chunks[1] holding row 2 alone, the clear must share the first chunk with row 1.
TEST(StatusFrameTest, PlainFrameIsExactlyTheRowsWithLineEnds) {
  std::string expected = "\x1b[2J";
  for (const char* row : kFramePicture) expected += FromPicture(row) + "\n\r";

  const std::vector<std::string> chunks = sift::PlainFrameChunks();
  EXPECT_EQ(Joined(chunks), expected);
  // One output per row, so that the caller sees the frame grow line by line.
  ASSERT_EQ(chunks.size(), 23u);
  EXPECT_EQ(chunks[1], FromPicture(kFramePicture[1]) + "\n\r");
}

TEST(StatusFrameTest, ColouredFrameShowsTheSameCharacters) {
  sift::ShadowScreen screen;
  screen.Feed(Joined(sift::ColouredFrameChunks()));
  for (int row = 1; row <= 23; ++row) {
    SCOPED_TRACE(row);
    // Picture rows are 78 characters wide, so columns 79 and 80 must stay blank.
    EXPECT_EQ(screen.RowText(row), FromPicture(kFramePicture[row - 1]) + "  ");
  }
  EXPECT_EQ(screen.RowText(24), std::string(80, ' '));
  EXPECT_EQ(screen.cursor_row(), 24);
  EXPECT_EQ(screen.cursor_column(), 1);
  EXPECT_EQ(screen.attribute(), 0x07);  // the frame leaves the normal colour behind
}

// Each expected attribute is background times 16 plus foreground. For example, 0x78 is dark grey
// (8) on grey (7) and 0x4F is bright white on red.
TEST(StatusFrameTest, ColouredFrameColours) {
  sift::ShadowScreen screen;
  screen.Feed(Joined(sift::ColouredFrameChunks()));
  struct Case {
    int row;
    int column;
    unsigned attribute;
    const char* what;
  };
  const Case cases[] = {
      {1, 1, 0x07, "column 1 stays black"},
      {1, 2, 0x78, "frame on grey: dark grey"},
      {1, 40, 0x78, "top edge"},
      {2, 9, 0x74, "logo: red on grey"},
      {5, 5, 0x74, "logo foot"},
      {4, 16, 0x74, "logo bar"},
      {2, 25, 0x4F, "title: white on red"},
      {2, 67, 0x4F, "title end"},
      {2, 69, 0x78, "title shadow"},
      {3, 40, 0x78, "title shadow below"},
      {6, 25, 0x70, "File Name: black on grey"},
      {7, 34, 0x70, "User Name: black on grey"},
      {8, 77, 0x78, "grey part's bottom edge"},
      {9, 2, 0x08, "frame on black: dark grey"},
      {10, 4, 0x0F, "Description: bright white"},
      {11, 50, 0x08, "separator"},
      {12, 4, 0x07, "result marker"},
      {12, 6, 0x07, "activity marker"},
      {12, 8, 0x07, "label: the normal colour"},
      {13, 37, 0x07, "the age label's colon"},
      {20, 78, 0x08, "right edge"},
      {23, 2, 0x08, "bottom edge"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(screen.At(c.row, c.column).attribute, c.attribute);
  }
  // Rows 1-8 stand on grey (the title on red) from column 2 to 78; rows 9-23 on black.
  for (int row = 1; row <= 23; ++row) {
    for (int column = 2; column <= 78; ++column) {
      // Masking with 0x07 drops the blink bit and leaves only the background colour.
      const int background = (screen.At(row, column).attribute >> 4) & 0x07;
      const bool title = row == 2 && column >= 25 && column <= 67;
      // Rows 9 to 23 must be on black (0), the title span on row 2 on red (4), and every other
      // cell on grey (7).
      const int expected = row > 8 ? 0 : title ? 4 : 7;
      ASSERT_EQ(background, expected) << "row " << row << " column " << column;
    }
  }
}

TEST(StatusFrameTest, ColouredFrameChunksKeepTheirShape) {
  const std::vector<std::string> chunks = sift::ColouredFrameChunks();
  ASSERT_GE(chunks.size(), 24u);
  // The first chunk sets a black background, clears the screen and steps over column 1 before
  // drawing.
  EXPECT_EQ(chunks.front().substr(0, 13), "\x1b[40m\x1b[2J\x1b[1C");
  EXPECT_EQ(chunks.back(), "\x1b[24;1H\x1b[0m");

  int next_row = 2;
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    const std::string& chunk = chunks[i];
    SCOPED_TRACE(testing::PrintToString(chunk));
    EXPECT_LE(chunk.size(), 80u);
    // A chunk that stops inside a row saves the cursor, so the next chunk can restore it instead
    // of positioning itself again.
    const bool continues = chunk.ends_with("\x1b[s");
    if (i + 1 < chunks.size()) {
      // A chunk that stops inside a row hands over through the saved cursor.
      EXPECT_EQ(continues, chunks[i + 1].starts_with("\x1b[u"));
    }
    // The first, last and continuation chunks are skipped. Every other chunk must start the next
    // row with an absolute position. Rows 2 to 9 then step over column 1 with ESC[1C (4 bytes),
    // and later rows write a space there (1 byte).
    if (i == 0 || chunk.starts_with("\x1b[u") || i + 1 == chunks.size()) continue;
    const std::string start = "\x1b[" + std::to_string(next_row) + ";1H";
    EXPECT_EQ(chunk.substr(0, start.size() + (next_row <= 9 ? 4 : 1)),
              start + (next_row <= 9 ? "\x1b[1C" : " "));
    ++next_row;
  }
  // Ending at 24 means 22 chunks started rows 2 to 23, once each and in order.
  EXPECT_EQ(next_row, 24);
  // Blank runs on the black rows are skipped, not written.
  EXPECT_NE(Joined(chunks).find("\x1b[75C\xdb"), std::string::npos);
  EXPECT_NE(Joined(chunks).find(":\x1b[40C"), std::string::npos);
}

// The golden file was checked by eye in a terminal: tmux, `iconv -f CP437 -t UTF-8`, capture.
// SIFT_UPDATE_GOLDEN=1 rewrites it after a deliberate change; look at it again then.
TEST(StatusFrameTest, ColouredFrameMatchesTheGoldenFile) {
  const std::filesystem::path golden =
      std::filesystem::path(SIFT_SOURCE_DIR) / "tests/sift/screen/golden/coloured_frame.ans";
  const std::string frame = Joined(sift::ColouredFrameChunks());
  // When the variable is set the file is rewritten before the comparison, so the comparison then
  // passes by construction.
  if (std::getenv("SIFT_UPDATE_GOLDEN") != nullptr) testing_support::WriteFile(golden, frame);
  // A missing golden file fails here instead of being compared as whatever ReadFile returns.
  ASSERT_TRUE(std::filesystem::exists(golden));
  EXPECT_EQ(frame, testing_support::ReadFile(golden));
}

// Names are cut to 43 characters and centred in 52, with the odd spare space on the right. For
// "ABC", the 49 spare spaces split into 24 on the left and 25 on the right. For 43 or more
// characters, the 9 spare split 4 and 5. The underline uses the same padding with line characters
// in place of the name.
TEST(StatusFrameTest, BoardNameIsCutTo43AndCentredIn52) {
  // Sixty characters are enough to exceed the 43-character limit.
  const std::string sixty = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwx";
  ASSERT_EQ(sixty.size(), 60u);
  struct Case {
    std::string name;
    int left;
    int length;
    int right;
  };
  const Case cases[] = {
      {sixty, 4, 43, 5},
      {sixty.substr(0, 43), 4, 43, 5},
      {sixty.substr(0, 44), 4, 43, 5},
      {"ABC", 24, 3, 25},
      {"ABCD", 24, 4, 24},
      {"", 26, 0, 26},
      {"\x8e\xff"
       "BBS",
       23, 5, 24},  // CP437 bytes and 255 are characters like any other
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = sift::BoardNameText(c.name);
    EXPECT_EQ(name,
              std::string(c.left, ' ') + c.name.substr(0, c.length) + std::string(c.right, ' '));
    EXPECT_EQ(sift::BoardUnderlineText(c.name),
              std::string(c.left, ' ') + std::string(c.length, '\xc4') + std::string(c.right, ' '));
  }
}

}  // namespace
