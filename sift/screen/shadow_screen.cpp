/*
 * Keeps a model of the 80x25 local screen by parsing console bytes one at a time. Put is a
 * three-state machine. In text state it moves the cursor or writes a cell through PutCharacter,
 * which holds back the wrap at column 80. After ESC '[' it collects up to 16 numeric parameters,
 * and the final byte hands them to RunSequence, which moves the cursor, clears cells or, for 'm',
 * lets ApplySgr change the current attribute. SetCells, SetCursor, WriteAt and FillToEnd change
 * the state without the parser. SgrForAttribute works the other way, from a PC attribute to an
 * ANSI sequence.
 */
#include "sift/screen/shadow_screen.h"

#include <algorithm>
#include <cassert>

namespace sift {
namespace {

constexpr unsigned char kEsc = 27;
constexpr int kCellCount = ShadowScreen::kRows * ShadowScreen::kColumns;
// Large enough for any screen coordinate; keeps hostile digit runs from overflowing.
constexpr int kParamLimit = 9999;

// ANSI colour numbers (red = 1) and PC attribute colours (blue = 1) order the bits differently.
constexpr std::array<int, 8> kAnsiToPc = {0, 4, 2, 6, 1, 5, 3, 7};
// The mapping swaps bits 0 and 2, so it is its own inverse and both tables hold the same entries:
// ANSI 1 (red) gives PC 4, and PC 4 gives ANSI 1.
constexpr std::array<int, 8> kPcToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

// Row-major and 0-based: row 1, column 1 is 0; row 2, column 1 is 80; row 25, column 80 is 1999.
int Index(int row, int column) {
  return (row - 1) * ShadowScreen::kColumns + (column - 1);
}

}  // namespace

std::string SgrForAttribute(unsigned char attribute) {
  std::string sgr;
  AppendSgrForAttribute(sgr, attribute);
  return sgr;
}

void AppendSgrForAttribute(std::string& out, unsigned char attribute) {
  // The leading 0 resets bold and blink left from earlier text, since the attribute can only add
  // them. For example, 0x1E (foreground 6 with bright, background 1) gives ESC[0;1;33;44m.
  out += "\x1b[0";
  if (attribute & 0x08) out += ";1";
  if (attribute & 0x80) out += ";5";
  out += ";3";
  out += static_cast<char>('0' + kPcToAnsi[attribute & 0x07]);
  out += ";4";
  out += static_cast<char>('0' + kPcToAnsi[(attribute >> 4) & 0x07]);
  out += 'm';
}

const ScreenCell& ShadowScreen::At(int row, int column) const {
  assert(row >= 1 && row <= kRows && column >= 1 && column <= kColumns);
  return cells_[Index(row, column)];
}

ScreenCell& ShadowScreen::CellAt(int row, int column) {
  return cells_[Index(row, column)];
}

std::string ShadowScreen::TextAt(int row, int column, int length) const {
  std::string text;
  for (int c = column; c < column + length && c <= kColumns; ++c) {
    text.push_back(static_cast<char>(At(row, c).character));
  }
  return text;
}

void ShadowScreen::SetCursor(int row, int column) {
  // Any explicit move cancels a held-back wrap, so a CR after the 80th character keeps the cursor
  // on the same row.
  wrap_pending_ = false;
  cursor_row_ = std::clamp(row, 1, kRows);
  cursor_column_ = std::clamp(column, 1, kColumns);
}

void ShadowScreen::ClearCells(int first_index, int end_index) {
  for (int i = std::max(first_index, 0); i < std::min(end_index, kCellCount); ++i) {
    // Cleared cells take the current attribute, unlike FillToEnd, which is given one; both bounds
    // are clamped to the screen.
    cells_[i] = ScreenCell{' ', attribute_};
  }
}

void ShadowScreen::FillToEnd(unsigned char attribute) {
  for (int i = Index(cursor_row_, cursor_column_); i < kCellCount; ++i) {
    cells_[i] = ScreenCell{' ', attribute};
  }
}

void ShadowScreen::WriteAt(std::string_view text, int row, int column, unsigned char attribute) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return;
  int index = Index(row, column);
  for (char c : text) {
    // There is no parsing and no cursor change: control bytes are stored as they are, and the text
    // stops after cell 1999.
    if (index >= kCellCount) break;
    cells_[index++] = ScreenCell{static_cast<unsigned char>(c), attribute};
  }
}

void ShadowScreen::ScrollUp() {
  // Rows 2-25 move up one row into lower addresses, an overlap that std::copy allows; row 25 is
  // then blanked in the current attribute.
  std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  ClearCells(kCellCount - kColumns, kCellCount);
}

void ShadowScreen::LineFeed() {
  if (cursor_row_ == kRows) {
    ScrollUp();
  } else {
    ++cursor_row_;
  }
}

void ShadowScreen::PutCharacter(unsigned char character) {
  // The wrap owed from column 80 happens only now. Filling row 25 up to column 80 leaves the
  // screen unscrolled until one more character comes, which scrolls and lands at row 25, column 1.
  if (wrap_pending_) {
    wrap_pending_ = false;
    cursor_column_ = 1;
    LineFeed();
  }
  CellAt(cursor_row_, cursor_column_) = ScreenCell{character, attribute_};
  // As on a host terminal, the cursor waits on column 80 until the next character arrives,
  // so that filling the bottom row does not scroll the screen.
  if (cursor_column_ == kColumns) {
    wrap_pending_ = true;
  } else {
    ++cursor_column_;
  }
}

void ShadowScreen::Feed(std::string_view bytes) {
  for (char c : bytes) Put(static_cast<unsigned char>(c));
}

ShadowScreen::Effect ShadowScreen::Put(unsigned char byte) {
  switch (state_) {
    case ParseState::kText:
      break;
    case ParseState::kEscape:
      if (byte == '[') {
        state_ = ParseState::kBracket;
        params_.fill(0);
        param_count_ = 0;
        param_started_ = false;
        private_marker_ = false;
        return Effect::kNone;
      }
      // A lone ESC is dropped; the byte after it counts as text.
      state_ = ParseState::kText;
      // ESC ESC stays in the escape state, so ESC ESC '[' still starts a sequence.
      if (byte == kEsc) {
        state_ = ParseState::kEscape;
        return Effect::kNone;
      }
      break;
    case ParseState::kBracket:
      if (byte >= '0' && byte <= '9') {
        // Digits past the 16th parameter are consumed but not stored.
        if (param_count_ < params_.size()) {
          if (!param_started_) {
            param_started_ = true;
            ++param_count_;
          }
          int& value = params_[param_count_ - 1];
          value = std::min(value * 10 + (byte - '0'), kParamLimit);
        }
        return Effect::kNone;
      }
      if (byte == ';') {
        // In ESC[;5H the ';' counts an empty first parameter (0) and '5' starts the second; 'H'
        // then reads Param(0, 1) = 1 and Param(1, 1) = 5, so the cursor goes to row 1, column 5.
        if (!param_started_ && param_count_ < params_.size()) ++param_count_;  // empty parameter
        param_started_ = false;
        return Effect::kNone;
      }
      if (byte >= 0x3C && byte <= 0x3F) {  // private markers such as '?' and '='
        private_marker_ = true;
        return Effect::kNone;
      }
      if (byte >= 0x20 && byte <= 0x2F) return Effect::kNone;  // intermediate bytes
      state_ = ParseState::kText;
      if (byte >= 0x40 && byte <= 0x7E) {
        // Sequences with a private marker, such as ESC[?25l, are consumed without touching cells
        // or cursor.
        if (private_marker_) return Effect::kNone;
        RunSequence(byte);
        // The clear is reported after RunSequence has cleared and homed, so the writer can add its
        // ESC[H for the real terminal.
        return byte == 'J' && Param(0, 0) == 2 ? Effect::kClearedScreen : Effect::kNone;
      }
      // Anything else ends the sequence unfinished; it is not shown.
      return Effect::kNone;
  }

  switch (byte) {
    case kEsc:
      state_ = ParseState::kEscape;
      break;
    case '\n':
      // A LF cancels the held-back wrap, so 80 characters followed by LF move down one row, not
      // two.
      wrap_pending_ = false;
      LineFeed();
      break;
    case '\r':
      SetCursor(cursor_row_, 1);
      break;
    case '\b':
      SetCursor(cursor_row_, cursor_column_ - 1);
      break;
    case '\t':
      // Writes blanks up to the next tab stop: from column 1 eight blanks reach column 9, and from
      // column 5 four blanks also reach column 9.
      for (int n = 8 - (cursor_column_ - 1) % 8; n > 0; --n) PutCharacter(' ');
      break;
    case 7:  // the bell sounds; nothing is shown
      break;
    default:
      PutCharacter(byte);
      break;
  }
  return Effect::kNone;
}

int ShadowScreen::Param(std::size_t index, int fallback) const {
  // A zero counts as missing, so ESC[0A moves up one row, as ESC[A does.
  if (index >= param_count_ || params_[index] == 0) return fallback;
  return params_[index];
}

void ShadowScreen::RunSequence(unsigned char final_byte) {
  switch (final_byte) {
    case 'H':
    case 'f':
      SetCursor(Param(0, 1), Param(1, 1));
      break;
    case 'A':
      SetCursor(cursor_row_ - Param(0, 1), cursor_column_);
      break;
    case 'B':
      SetCursor(cursor_row_ + Param(0, 1), cursor_column_);
      break;
    case 'C':
      SetCursor(cursor_row_, cursor_column_ + Param(0, 1));
      break;
    case 'D':
      SetCursor(cursor_row_, cursor_column_ - Param(0, 1));
      break;
    case 's':
      saved_row_ = cursor_row_;
      saved_column_ = cursor_column_;
      break;
    case 'u':
      SetCursor(saved_row_, saved_column_);
      break;
    case 'J': {
      const int here = Index(cursor_row_, cursor_column_);
      switch (Param(0, 0)) {
        case 0:
          ClearCells(here, kCellCount);
          break;
        case 1:
          ClearCells(0, here + 1);
          break;
        case 2:
          ClearCells(0, kCellCount);
          SetCursor(1, 1);
          break;
        default:
          break;
      }
      break;
    }
    case 'K':
      // Only mode 0 of ESC[K acts, clearing from the cursor to column 80 of its row.
      if (Param(0, 0) == 0) {
        ClearCells(Index(cursor_row_, cursor_column_), Index(cursor_row_, kColumns) + 1);
      }
      break;
    case 'm':
      ApplySgr();
      break;
    default:
      break;
  }
}

void ShadowScreen::ApplySgr() {
  // ESC[m with no parameters counts as a single 0, a reset to 0x07.
  const std::size_t count = std::max<std::size_t>(param_count_, 1);
  for (std::size_t i = 0; i < count; ++i) {
    // Each parameter changes the attribute left by the one before it: from 0x07, ESC[1;31;44m
    // gives 0x0F, then 0x0C, then 0x1C. Unknown numbers leave the attribute as it is.
    const int p = i < param_count_ ? params_[i] : 0;
    int fg = attribute_ & 0x0F;
    int bg = (attribute_ >> 4) & 0x07;
    bool blink = (attribute_ & 0x80) != 0;
    if (p == 0) {
      fg = 7;
      bg = 0;
      blink = false;
    } else if (p == 1) {
      fg |= 0x08;
    } else if (p == 22) {
      fg &= 0x07;
    } else if (p == 5) {
      blink = true;
    } else if (p == 25) {
      blink = false;
    } else if (p >= 30 && p <= 37) {
      fg = (fg & 0x08) | kAnsiToPc[p - 30];
    } else if (p == 39) {
      fg = (fg & 0x08) | 7;
    } else if (p >= 40 && p <= 47) {
      bg = kAnsiToPc[p - 40];
    } else if (p == 49) {
      bg = 0;
    }
    attribute_ = static_cast<unsigned char>((blink ? 0x80 : 0) | (bg << 4) | fg);
  }
}

}  // namespace sift
