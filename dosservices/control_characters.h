// Control characters in text from outside (member names, descriptions, comments, messages, what
// a tool printed): shown as blanks wherever such text reaches a terminal, a log or a report,
// so that an escape sequence in it cannot act on a terminal and a CR LF cannot start a line of
// its own. CP437 bytes 128-255 are text and stay.
//
//   BlankControlCharacters("A\x1B[2JB")                        == "A [2JB"
//   BlankControlCharacters("a\r\nb\x7F\xE1")                    == "a  b \xE1"
//   BlankControlCharacters("a\r\nb\t", "\n")                    == "a \nb "     (a listing)
//   BlankControlCharacters("a\r\nb\t\x1B", kLayoutControls)     == "a\r\nb\t "  (tool output)
#pragma once

#include <string>
#include <string_view>

namespace dos {

// The control characters that lay out text on a terminal without acting on it otherwise; kept
// in a tool's output, whose lines and columns the sysop reads.
inline constexpr std::string_view kLayoutControls = "\t\n\r";

// IsControlCharacter: 0-31 and 127.
constexpr bool IsControlCharacter(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 32 || byte == 127;
}

// BlankControlCharacters: the text with every control character that `kept` does not list
// replaced by a blank.
std::string BlankControlCharacters(std::string_view text, std::string_view kept = {});

}  // namespace dos
