/*
 * Implements the DOS string library. It covers parsing a number into a signed 16-bit value with
 * range checks, centring a text in a fixed width, trimming, removing characters, reading a
 * character at a 1-based position, reversing, and ASCII case mapping. Trimming is done by
 * TrimLeading and TrimTrailing with kBlankCodes, and case mapping by UpperChar and LowerChar, so
 * all functions treat bytes above 127 as plain bytes.
 */
#include "dosservices/strlib.h"

#include <algorithm>

#include "dosservices/trim.h"

namespace dos {

namespace {
// Returns 0-9 for digits and 10-35 for letters in either case, so 'b' and 'B' both give 11. Any
// other byte gives -1, which ParseNumber treats as a bad digit.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return -1;
}
}  // namespace

NumberResult ParseNumber(std::string_view text, int base, std::int16_t previous) {
  NumberResult result{previous, false};
  // A base outside 2-35 is an error, and the value stays `previous`.
  if (base < 2 || base > 35) {
    result.error = true;
    return result;
  }
  // Characters after the first 32 are ignored, not checked.
  text = text.substr(0, 32);
  // An empty text is no error and gives 0, not `previous`.
  if (text.empty()) {
    result.value = 0;
    return result;
  }
  bool negative = false;
  if (text.front() == '-') {
    negative = true;
    text.remove_prefix(1);
    // A lone "-" is an error.
    if (text.empty()) {
      result.error = true;
      return result;
    }
  }
  std::uint32_t value = 0;
  for (char c : text) {
    const int digit = DigitValue(c);
    if (digit < 0 || digit >= base) {
      result.error = true;
      return result;
    }
    value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
    // Checking after every digit keeps the value within 16 bits, so the next multiply on 32 bits
    // cannot overflow. For example, "10000" in base 16 reaches 0x10000 and is refused.
    if (value > 0xFFFF) {
      result.error = true;
      return result;
    }
  }
  if (negative) {
    // A negative magnitude may reach 32768, the 16-bit minimum: "-32768" gives -32768, while
    // "-32769" is an error.
    if (value > 32768) {
      result.error = true;
      return result;
    }
    result.value = static_cast<std::int16_t>(-static_cast<std::int32_t>(value));
  } else {
    // Kept as the 16-bit pattern: FFFF reads as -1, as a 16-bit integer would hold it.
    result.value = static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
  }
  return result;
}

std::string CenterText(std::string_view text, int width) {
  if (width <= 0 || width > 256) return {};
  const auto w = static_cast<std::size_t>(width);
  // A text as long as the width, or longer, is cut to exactly `width` bytes.
  if (text.size() >= w) return std::string(text.substr(0, w));
  std::string result(w, ' ');
  // The left padding rounds down: "ab" in width 5 gives left 1 and " ab  ".
  const std::size_t left = (w - text.size()) / 2;
  result.replace(left, text.size(), text);
  return result;
}

std::string TrimBlanks(std::string_view text, int flags) {
  // The two bits act independently: flags 3 trims both ends, and 0 returns the text unchanged.
  if (flags & 1) text = TrimLeading(text, kBlankCodes);
  if (flags & 2) text = TrimTrailing(text, kBlankCodes);
  return std::string(text);
}

std::string RemoveChars(std::string_view text, std::string_view set) {
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    if (set.find(c) == std::string_view::npos) result.push_back(c);
  }
  return result;
}

int CharCodeAt(std::string_view text, int position) {
  // The byte is read unsigned, so CP437 characters above 127 give 128-255 instead of negative
  // values.
  if (position < 1 || static_cast<std::size_t>(position) > text.size()) return -1;
  return static_cast<unsigned char>(text[static_cast<std::size_t>(position - 1)]);
}

std::string ReverseText(std::string_view text) {
  return std::string(text.rbegin(), text.rend());
}

std::string UpperCase(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), UpperChar);
  return result;
}

std::string LowerCase(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), LowerChar);
  return result;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  // The four-iterator std::equal is false for different lengths, so a prefix never counts as
  // equal.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return UpperChar(x) == UpperChar(y); });
}

}  // namespace dos
