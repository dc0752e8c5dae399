// The status frame that the caller and the sysop watch during a run, as byte texts.
//
// Pure text building: nothing here writes anywhere (CallerScreen sends the texts). The frame
// fills rows 1-23 of the 80x25 screen; each row is 78 characters, column 1 a blank and the frame
// from column 2 to 78. Every text is CP437.
//
//   row  4, column 21  board name   (bbsname= cut to 43 characters, centred in 52 columns)
//   row  5, column 21  underline    (CP437 196 once per board-name character, centred in 52)
//   row  6, column 36  upload name
//   row  7, column 36  user name
//   row 10, column 17  description
//
// Test lines: rows 12-15 and 17-20, result marker at column 4, activity marker at column 6,
// label at column 8, result text at column 39.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "sift/screen/ansi.h"

namespace sift {

inline constexpr int kFrameRows = 23;
inline constexpr int kFrameRowWidth = 78;

inline constexpr int kBoardNameRow = 4;
inline constexpr int kBoardUnderlineRow = 5;
inline constexpr int kBoardNameColumn = 21;
inline constexpr int kBoardNameWidth = 52;
inline constexpr int kBoardNameMaxLength = 43;
inline constexpr int kUploadNameRow = 6;
inline constexpr int kUserNameRow = 7;
inline constexpr int kNameColumn = 36;
inline constexpr int kDescriptionRow = 10;
inline constexpr int kDescriptionColumn = 17;

// The test lines, one row per group of stages.
inline constexpr int kIntegrityRow = 12;         // CRC integrity, trashcan, GIF
inline constexpr int kAgeRow = 13;               // age check
inline constexpr int kEmbeddedRow = 14;          // embedded archives, TD0 disk images
inline constexpr int kVirusRow = 15;             // virus scan
inline constexpr int kCommentRow = 17;           // archive comment
inline constexpr int kAdvertisingRow = 18;       // advertising removal
inline constexpr int kDescriptionStageRow = 19;  // description from FILE_ID.DIZ, date line
inline constexpr int kDuplicatesRow = 20;        // duplicate check

inline constexpr int kResultMarkerColumn = 4;
inline constexpr int kActivityMarkerColumn = 6;
inline constexpr int kLabelColumn = 8;
inline constexpr int kResultColumn = 39;
inline constexpr int kBottomRow = 22;  // the bottom line

// CP437 characters of the frame and the test lines.
inline constexpr char kFullBlock = static_cast<char>(219);
inline constexpr char kLowerHalfBlock = static_cast<char>(220);
inline constexpr char kUpperHalfBlock = static_cast<char>(223);
inline constexpr char kHorizontalLine = static_cast<char>(196);
inline constexpr char kSmallSquare = static_cast<char>(254);

// FrameRows: the 23 rows of the frame, 78 characters each (column 1 to 78).
const std::array<std::string, kFrameRows>& FrameRows();

// PlainFrameChunks: the frame without colours, one text per row followed by LF CR, the first
// preceded by ESC[2J.
std::vector<std::string> PlainFrameChunks();

// ColouredFrameChunks: the frame with colours, as texts of at most 80 bytes each: it starts with
// ESC[40mESC[2J, a chunk that stops inside a row ends with ESC[s and the next one starts with
// ESC[u, long blank runs on the black rows are skipped with ESC[nC, and the last text is
// ESC[24;1HESC[0m.
std::vector<std::string> ColouredFrameChunks();

// FrameChunks: the coloured frame with graphics, the plain one without.
std::vector<std::string> FrameChunks(bool graphics);

// CursorTo: ESC[row;columnH.
std::string CursorTo(int row, int column);
// AppendCursorTo: the same sequence added to the end of `out`.
void AppendCursorTo(std::string& out, int row, int column);

// FieldOutput: one field's output: ESC[row;columnH, the colour string, the text.
std::string FieldOutput(int row, int column, std::string_view colour, std::string_view text);

// BoardNameText: bbsname= cut to 43 characters and centred in 52 columns.
std::string BoardNameText(std::string_view bbs_name);

// BoardUnderlineText: CP437 196 once per character of the cut board name, centred in 52 columns.
std::string BoardUnderlineText(std::string_view bbs_name);

}  // namespace sift
