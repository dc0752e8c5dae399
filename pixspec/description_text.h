// The description's text: removing old resolution words, inserting the new resolution and
// re-wrapping to 45 columns.
//
//   RemoveResolutionWords("Nice 640x480 photo")          == "Nice photo"
//   RemoveResolutionWords("[800x600x256] Sunset")        == "Sunset"
//   kFirstWord, "/Secret picture", "[640x480x256]"        -> "/[640x480x256] Secret picture"
//   kEndOfFirstLine, "Sunset over the bay", "[640x480x256]" -> the resolution in columns 33-45
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace pixspec {

inline constexpr int kDescriptionLineCount = 15;
inline constexpr std::size_t kWrapColumns = 45;

// Lines 1-15 of a description (index 0 is line 1).
using DescriptionLines = std::array<std::string, kDescriptionLineCount>;

// Where the resolution goes (/R:0-3). /R: takes any digit: 4-9 put it nowhere, so the old
// resolution words are only removed and the lines re-wrapped.
enum class ResolutionPosition : int {
  kFirstWord = 0,       // in front of line 1
  kEndOfFirstLine = 1,  // ending in column 45 of line 1
  kEndOfLastLine = 2,   // after the last filled line
  kLastLineAlone = 3,   // on the first empty line after the re-wrap
};

// WrapTail: cuts a line longer than `width` at its last blank at or before that column and
// returns the rest (both parts without surrounding blanks). A line without such a blank is cut
// hard after `width` characters. A line not longer than `width` stays whole; the tail is empty.
std::string WrapTail(std::string& line, std::size_t width);

// RemoveResolutionWords: the line without words that look like a resolution (a digit on both
// sides of an "x" or "X").
std::string RemoveResolutionWords(std::string line);

// InsertResolution: puts the resolution into the description at the position and re-wraps it;
// a leading "/" (the private mark) is kept in front and turns `make_private` on.
void InsertResolution(DescriptionLines& lines, std::string_view resolution,
                      ResolutionPosition position, bool& make_private);

// AddOverflowLine: adds a line after the last filled one; beyond line 15 it joins line 15
// with a blank, so that nothing of a long description is lost.
void AddOverflowLine(DescriptionLines& lines, int& count, std::string_view text);

}  // namespace pixspec
