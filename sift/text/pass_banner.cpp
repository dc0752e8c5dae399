/*
 * Builds the pass banner, first as separate lines and then as one CR LF text. PassBannerLines puts
 * the box and the table together from Rule and TableRow, which take their widths from the
 * inside-width constants. PassBannerText passes those lines, then any description, through
 * DosTextLine. The rows line up only when the dates are MM-DD-YYYY and the time is HH:MM:SS,
 * because the padding around them is fixed text.
 */
#include "sift/text/pass_banner.h"

#include "sift/text/text_lines.h"

namespace sift {

namespace {

// Box-drawing characters as single CP437 bytes; the cast lets values above 127 fit a plain char.
constexpr char kTopLeft = static_cast<char>(218);
constexpr char kTopRight = static_cast<char>(191);
constexpr char kBottomLeft = static_cast<char>(192);
constexpr char kBottomRight = static_cast<char>(217);
constexpr char kVertical = static_cast<char>(179);
constexpr char kHorizontal = static_cast<char>(196);
constexpr char kTeeRight = static_cast<char>(195);
constexpr char kTeeLeft = static_cast<char>(180);
constexpr char kBlock = static_cast<char>(219);
constexpr char kSquare = static_cast<char>(254);

// Widths between the corners: 26 + 2 gives the 28-character box, and 47 + 2 gives the 49-character
// table.
constexpr std::size_t kBoxInside = 26;
constexpr std::size_t kTableInside = 47;
constexpr std::size_t kNameWidth = 21;

std::string Rule(char left, std::size_t inside, char right) {
  return left + std::string(inside, kHorizontal) + right;
}

// TableRow: "| * " + text + "|".
std::string TableRow(std::string_view text) {
  // Three characters open a row and one closes it, so the text must be 45 wide: a 24-character
  // lead-in plus a 21-wide name gives 3 + 45 + 1 = 49.
  std::string row{kVertical, ' ', kSquare};
  row += text;
  row += kVertical;
  return row;
}

}  // namespace

std::vector<std::string> PassBannerLines(const PassBannerFacts& facts) {
  std::string name = facts.file_name;
  if (name.size() < kNameWidth) name.resize(kNameWidth, ' ');
  const std::string block_pair(2, kBlock);
  return {
      "",
      Rule(kTopLeft, kBoxInside, kTopRight),
      kVertical + std::string(3, ' ') + block_pair + std::string(21, ' ') + kVertical,
      kVertical + std::string(" ") + std::string(6, kBlock) + "  Sifter Plus 2.0  " + kVertical,
      kVertical + std::string(3, ' ') + block_pair + std::string(21, ' ') + kVertical,
      Rule(kBottomLeft, kBoxInside, kBottomRight),
      Rule(kTopLeft, kTableInside, kTopRight),
      TableRow(" Sifter Plus has passed " + name),
      Rule(kTeeRight, kTableInside, kTeeLeft),
      TableRow(" File passed all CRC and integrity checking  "),
      TableRow(" No virus infection found                    "),
      TableRow(" Newest file in archive is dated " + facts.newest_date + "  "),
      TableRow(" Oldest file in archive is dated " + facts.oldest_date + "  "),
      Rule(kTeeRight, kTableInside, kTeeLeft),
      TableRow(" This file tested on " + facts.test_date + " at " + facts.test_time + "  "),
      Rule(kBottomLeft, kTableInside, kBottomRight),
  };
}

std::string PassBannerText(const PassBannerFacts& facts,
                           const std::optional<std::vector<std::string>>& description) {
  std::string text;
  for (const std::string& line : PassBannerLines(facts)) text += DosTextLine(line);
  // An empty description still adds the blank separator line.
  if (description) {
    text += DosTextLine("");
    for (const std::string& line : *description) text += DosTextLine(line);
  }
  return text;
}

}  // namespace sift
