#include "sift/screen/status_frame.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <utility>

#include "dosservices/strlib.h"

namespace sift {
namespace {

constexpr std::size_t kChunkLimit = 80;
constexpr std::string_view kSaveCursor = "\x1b[s";
constexpr std::string_view kRestoreCursor = "\x1b[u";
// Rows 1-8 stand on a grey background; rows 9-23 on black.
constexpr int kLastGreyRow = 8;
// A skip ESC[nC costs four bytes or more; shorter blank runs are written as blanks.
constexpr int kShortestSkip = 5;

// Put: places text into a row at a 1-based column.
void Put(std::string& row, int column, std::string_view text) {
  row.replace(static_cast<std::size_t>(column - 1), text.size(), text);
}

void Repeat(std::string& row, int first, int last, char c) {
  for (int column = first; column <= last; ++column) row[column - 1] = c;
}

std::array<std::string, kFrameRows> BuildRows() {
  std::array<std::string, kFrameRows> rows;
  for (auto& row : rows) {
    row.assign(kFrameRowWidth, ' ');
    row[1] = kFullBlock;
    row[kFrameRowWidth - 1] = kFullBlock;
  }
  auto row = [&rows](int number) -> std::string& { return rows[number - 1]; };

  Repeat(row(1), 3, 77, kUpperHalfBlock);
  Repeat(row(2), 9, 11, kFullBlock);
  row(2)[12 - 1] = kLowerHalfBlock;
  Put(row(2), 25, "SIFTER PLUS 2.0 - POSITIVE PROTECTION PLUS!");
  row(2)[69 - 1] = kLowerHalfBlock;
  Repeat(row(3), 9, 12, kFullBlock);
  Repeat(row(3), 25, 69, kUpperHalfBlock);
  Repeat(row(4), 4, 16, kFullBlock);
  row(4)[17 - 1] = kLowerHalfBlock;
  Repeat(row(5), 5, 8, kUpperHalfBlock);
  Repeat(row(5), 9, 12, kFullBlock);
  Repeat(row(5), 13, 17, kUpperHalfBlock);
  Repeat(row(6), 9, 12, kFullBlock);
  Put(row(6), 25, "File Name:");
  Repeat(row(7), 10, 12, kUpperHalfBlock);
  Put(row(7), 25, "User Name:");
  Repeat(row(8), 3, 77, kLowerHalfBlock);
  Put(row(10), 4, "Description:");
  for (int line : {11, 16, 21}) Repeat(row(line), 3, 77, kHorizontalLine);

  const std::array<std::pair<int, std::string_view>, 8> tests = {{
      {12, "Check CRC integrity of files :"},
      {13, "Check age against"},
      {14, "Processing imbedded archives :"},
      {15, "Test for any virus infection :"},
      {17, "Replace any archive comments :"},
      {18, "Deleting any BBS advertising :"},
      {19, "Testing for description file :"},
      {20, "ZDCS testing for duplication :"},
  }};
  for (const auto& [number, label] : tests) {
    row(number)[kResultMarkerColumn - 1] = kSmallSquare;
    row(number)[kActivityMarkerColumn - 1] = kSmallSquare;
    Put(row(number), kLabelColumn, label);
  }
  row(13)[37 - 1] = ':';
  row(23).assign(kFrameRowWidth, kUpperHalfBlock);
  row(23)[0] = ' ';
  return rows;
}

// What a character of the coloured frame is drawn as.
enum class Paint {
  kGreyFrame,    // frame characters on the grey rows: dark grey on grey
  kLogo,         // the logo blocks of columns 4-17: red on grey
  kTitle,        // the title: white on red
  kGreyLabel,    // "File Name:" and "User Name:": black on grey
  kBlackFrame,   // frame characters on the black rows: dark grey
  kLabel,        // test labels and markers: the normal colour
  kDescription,  // "Description:": bright white
};

std::string_view PaintColour(Paint paint) {
  switch (paint) {
    case Paint::kGreyFrame:
      return "\x1b[0;1;30;47m";
    case Paint::kLogo:
      return "\x1b[0;31;47m";
    case Paint::kTitle:
      return "\x1b[0;1;37;41m";
    case Paint::kGreyLabel:
      return "\x1b[0;30;47m";
    case Paint::kBlackFrame:
      return "\x1b[1;30m";
    case Paint::kLabel:
      return "\x1b[0m";
    case Paint::kDescription:
      return "\x1b[1;37m";
  }
  return "";
}

Paint PaintAt(int row, int column, char c) {
  if (row <= kLastGreyRow) {
    if (row == 2 && column >= 25 && column <= 67) return Paint::kTitle;
    if ((row == 6 || row == 7) && column >= 25 && column <= 34) return Paint::kGreyLabel;
    if (row >= 2 && row <= 7 && column >= 4 && column <= 17) return Paint::kLogo;
    return Paint::kGreyFrame;
  }
  if (row == kDescriptionRow && column >= 4 && column <= 15) return Paint::kDescription;
  if (c == kFullBlock || c == kHorizontalLine || c == kUpperHalfBlock) return Paint::kBlackFrame;
  return Paint::kLabel;
}

// Splits the coloured frame into texts of at most 80 bytes; a text that stops inside a row ends
// with ESC[s and the next one resumes with ESC[u.
class ChunkWriter {
 public:
  // Token: a sequence that must stay whole.
  void Token(std::string_view token) {
    if (current_.size() + token.size() + kSaveCursor.size() > kChunkLimit) Break();
    current_ += token;
  }
  // Text: characters that may be split between chunks.
  void Text(std::string_view text) {
    while (!text.empty()) {
      std::size_t room = kChunkLimit - kSaveCursor.size() - current_.size();
      if (room == 0) {
        Break();
        continue;
      }
      std::size_t take = std::min(room, text.size());
      current_ += text.substr(0, take);
      text.remove_prefix(take);
    }
  }
  // EndRow: the row is complete; the next one starts a new chunk.
  void EndRow() {
    chunks_.push_back(std::move(current_));
    current_.clear();
  }
  std::vector<std::string> Finish() { return std::move(chunks_); }

 private:
  void Break() {
    current_ += kSaveCursor;
    chunks_.push_back(std::move(current_));
    current_ = std::string(kRestoreCursor);
  }

  std::string current_;
  std::vector<std::string> chunks_;
};

}  // namespace

const std::array<std::string, kFrameRows>& FrameRows() {
  static const std::array<std::string, kFrameRows> rows = BuildRows();
  return rows;
}

std::vector<std::string> PlainFrameChunks() {
  std::vector<std::string> chunks;
  for (const auto& row : FrameRows()) {
    std::string chunk = chunks.empty() ? std::string(kClearScreen) : std::string();
    chunk += row;
    chunk += kLineEnd;
    chunks.push_back(std::move(chunk));
  }
  return chunks;
}

std::vector<std::string> ColouredFrameChunks() {
  ChunkWriter out;
  out.Token("\x1b[40m");
  out.Token(kClearScreen);
  std::optional<Paint> current;
  for (int row = 1; row <= kFrameRows; ++row) {
    const std::string& text = FrameRows()[row - 1];
    if (row > 1) out.Token(CursorTo(row, 1));
    if (row <= 9) {
      out.Token("\x1b[1C");
    } else {
      out.Text(" ");
    }
    int column = 2;
    while (column <= kFrameRowWidth) {
      const char c = text[column - 1];
      if (c == ' ' && row > kLastGreyRow) {
        int end = column;
        while (end <= kFrameRowWidth && text[end - 1] == ' ') ++end;
        const int run = end - column;
        if (run >= kShortestSkip) {
          out.Token("\x1b[" + std::to_string(run) + "C");
        } else {
          out.Text(text.substr(column - 1, run));
        }
        column = end;
        continue;
      }
      Paint paint = PaintAt(row, column, c);
      // A blank on a grey row only needs a grey background; it keeps the colour already set
      // unless that is the title's red.
      if (c == ' ' && current && *current != Paint::kTitle) paint = *current;
      if (paint != current) {
        // Leaving the grey rows: the background goes back to black before the dark grey.
        if (paint == Paint::kBlackFrame && current && *current <= Paint::kGreyLabel) {
          out.Token(PaintColour(Paint::kLabel));
        }
        out.Token(PaintColour(paint));
        current = paint;
      }
      out.Text(std::string_view(&c, 1));
      ++column;
    }
    out.EndRow();
  }
  out.Token("\x1b[24;1H\x1b[0m");
  out.EndRow();
  return out.Finish();
}

std::vector<std::string> FrameChunks(bool graphics) {
  return graphics ? ColouredFrameChunks() : PlainFrameChunks();
}

std::string CursorTo(int row, int column) {
  std::string out;
  AppendCursorTo(out, row, column);
  return out;
}

void AppendCursorTo(std::string& out, int row, int column) {
  char digits[16];
  out += "\x1b[";
  out.append(digits, std::to_chars(digits, digits + sizeof digits, row).ptr);
  out += ';';
  out.append(digits, std::to_chars(digits, digits + sizeof digits, column).ptr);
  out += 'H';
}

std::string FieldOutput(int row, int column, std::string_view colour, std::string_view text) {
  std::string out = CursorTo(row, column);
  out += colour;
  out += text;
  return out;
}

std::string BoardNameText(std::string_view bbs_name) {
  return dos::CenterText(bbs_name.substr(0, kBoardNameMaxLength), kBoardNameWidth);
}

std::string BoardUnderlineText(std::string_view bbs_name) {
  const std::size_t length = std::min<std::size_t>(bbs_name.size(), kBoardNameMaxLength);
  return dos::CenterText(std::string(length, kHorizontalLine), kBoardNameWidth);
}

}  // namespace sift
