/*
 * Small formatters built on std::to_string and snprintf, and digit parsing that stops at the first
 * non-digit.
 */
#include "pixspec/text_format.h"

#include <cstdio>
#include <limits>

namespace pixspec {

std::string Number(std::int64_t v) {
  std::string digits = std::to_string(v);
  return v < 0 ? digits : " " + digits;
}

std::string RightAligned(std::int64_t v, int width) {
  std::string digits = std::to_string(v);
  // The field widens rather than cutting digits: 1234567 in width 6 has seven digits, so it
  // becomes "%1234567".
  if (static_cast<int>(digits.size()) > width) return "%" + digits;
  return std::string(static_cast<std::size_t>(width) - digits.size(), ' ') + digits;
}

std::int32_t NumericValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::int64_t value = 0;
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Clamping inside the loop keeps a long run of digits from overflowing the 64-bit accumulator;
    // "99999999999" yields 2147483647.
    if (value > kMax) value = kMax;
  }
  return static_cast<std::int32_t>(value);
}

int DigitValue(char c) {
  return c >= '0' && c <= '9' ? c - '0' : 0;
}

std::string PadRight(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string DateText(const dos::DateTime& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%02d", date.month % 100, date.day % 100,
                date.year % 100);
  return text;
}

}  // namespace pixspec
