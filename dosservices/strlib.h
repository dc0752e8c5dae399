// The low-level string library: byte strings in CP437, 1-based positions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dos {

struct NumberResult {
  std::int16_t value = 0;
  bool error = false;
};

// ParseNumber: a signed 16-bit number in base 2-35 from at most the first 32 characters;
// letters A-Z in either case are digits 10-35. On error the value is `previous`.
NumberResult ParseNumber(std::string_view text, int base, std::int16_t previous = 0);

// CenterText: exactly `width` characters (1-256) with the text centred, odd surplus to the
// right; a longer text is cut; width 0 or above 256 gives "".
std::string CenterText(std::string_view text, int width);

// TrimBlanks: strips characters 0-32: flag bit 0 at the front, bit 1 at the end.
std::string TrimBlanks(std::string_view text, int flags);

// RemoveChars: the text without any character of the set.
std::string RemoveChars(std::string_view text, std::string_view set);

// CharCodeAt: the code (0-255) of the character at a 1-based position, -1 beyond the end.
int CharCodeAt(std::string_view text, int position);

// ReverseText: the characters in reverse order.
std::string ReverseText(std::string_view text);

// UpperCase: ASCII letters upper-cased, other bytes kept (the DOS UCASE$ of this system).
std::string UpperCase(std::string_view text);

// LowerCase: ASCII letters lower-cased, other bytes kept.
std::string LowerCase(std::string_view text);

// UpperChar / LowerChar: one byte with an ASCII letter in that case; CP437 letters stay as
// they are, as DOS file names keep them.
constexpr char UpperChar(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
constexpr char LowerChar(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// EqualsIgnoringCase: whether two texts are equal with ASCII letters compared without regard to
// case (how DOS compares names).
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

}  // namespace dos
