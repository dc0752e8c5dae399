// The shadow of the local 80x25 text screen.
//
// The local console is a terminal, not video memory, so the program keeps its own copy of what
// the sysop sees: 2000 cells of (character, attribute), kept up to date by interpreting the bytes
// that the program itself writes to the console, the way the DOS ANSI console driver would.
// Tests read it to check what stands at a row and column; the screen save and restore around
// outside programs copy it and repaint the terminal from it.
//
// Interpreted: plain text (CP437, written at the cursor; after column 80 the next character
// goes to the next row, scrolling at row 25, as on a host terminal), LF (down one row), CR (column
// 1), BS (left one column), TAB (next multiple of 8), BEL (nothing), and the sequences ESC[r;cH /
// ESC[r;cf, ESC[nA/B/C/D, ESC[s, ESC[u, ESC[2J (clear with the current attribute and go home, as
// the DOS driver does), ESC[J, ESC[K and ESC[...m with 0, 1, 5, 22, 25, 30-37, 39, 40-47, 49. Other
// sequences are swallowed.
//
// Attributes are PC text attributes: bits 0-3 foreground (bit 3 = bright), bits 4-6 background,
// bit 7 blink. Rows and columns are 1-based.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace sift {

struct ScreenCell {
  unsigned char character = ' ';
  unsigned char attribute = 0x07;
  bool operator==(const ScreenCell&) const = default;
};

class ShadowScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kColumns = 80;
  static constexpr unsigned char kNormalAttribute = 0x07;
  using Cells = std::array<ScreenCell, kRows * kColumns>;

  // What a byte did beyond changing cells; the console uses it to keep a real terminal in step.
  enum class Effect { kNone, kClearedScreen };

  // Put: interprets one byte written to the console.
  Effect Put(unsigned char byte);

  // Feed: interprets a run of bytes written to the console.
  void Feed(std::string_view bytes);

  // At: the cell at a 1-based row and column (both must be on the screen).
  const ScreenCell& At(int row, int column) const;

  // TextAt: the characters of `length` cells from a position along the row, cut at column 80.
  std::string TextAt(int row, int column, int length) const;

  // RowText: the 80 characters of a row.
  std::string RowText(int row) const { return TextAt(row, 1, kColumns); }

  const Cells& cells() const { return cells_; }
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  unsigned char attribute() const { return attribute_; }

  // SetCells: replaces every cell (the restore of a saved screen).
  void SetCells(const Cells& cells) { cells_ = cells; }

  // SetCursor: moves the cursor, clamped to the screen.
  void SetCursor(int row, int column);

  // SetAttribute: the attribute for the text that follows.
  void SetAttribute(unsigned char attribute) { attribute_ = attribute; }

  // FillToEnd: blanks in `attribute` from the cursor to the end of row 25; the cursor stays.
  void FillToEnd(unsigned char attribute);

  // WriteAt: characters stored straight into the cells from a position on, in one attribute,
  // running on into the next row and cut at the end of the screen; the cursor stays.
  void WriteAt(std::string_view text, int row, int column, unsigned char attribute);

 private:
  enum class ParseState { kText, kEscape, kBracket };

  void PutCharacter(unsigned char character);
  void LineFeed();
  void ScrollUp();
  void ClearCells(int first_index, int end_index);
  void RunSequence(unsigned char final_byte);
  void ApplySgr();
  ScreenCell& CellAt(int row, int column);
  int Param(std::size_t index, int fallback) const;

  Cells cells_{};
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  int saved_row_ = 1;
  int saved_column_ = 1;
  unsigned char attribute_ = kNormalAttribute;

  ParseState state_ = ParseState::kText;
  std::array<int, 16> params_{};
  std::size_t param_count_ = 0;
  bool param_started_ = false;
  bool private_marker_ = false;
  bool wrap_pending_ = false;
};

// SgrForAttribute: the ESC[...m sequence that selects a PC attribute on an ANSI terminal.
std::string SgrForAttribute(unsigned char attribute);
// AppendSgrForAttribute: the same sequence added to the end of `out`.
void AppendSgrForAttribute(std::string& out, unsigned char attribute);

}  // namespace sift
