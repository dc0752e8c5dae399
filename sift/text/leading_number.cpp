#include "sift/text/leading_number.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "sift/errors/run_abort.h"
#include "sift/errors/runtime_errors.h"

namespace sift {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

double LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
  bool digits = false;
  while (i < text.size() && IsDigit(text[i])) {
    number += text[i++];
    digits = true;
  }
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    while (i < text.size() && IsDigit(text[i])) {
      number += text[i++];
      digits = true;
    }
  }
  if (!digits) return 0.0;
  // An exponent counts only when digits follow it ("1E" is 1).
  if (i + 1 < text.size() &&
      (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    bool exponent_digits = false;
    while (j < text.size() && IsDigit(text[j]) && exponent.size() < 6) {
      exponent += text[j++];
      exponent_digits = true;
    }
    if (exponent_digits) number += exponent;
  }
  // A huge exponent gives infinity, which the rounding then reports as an overflow.
  return std::strtod(number.c_str(), nullptr);
}

double RoundHalfEven(double value) {
  // Adding and taking away 2^52 leaves no fraction bits, so the hardware rounds the halves to
  // even; written out, sift needs no maths library to load at each start.
  constexpr double kNoFraction = 4503599627370496.0;  // 2^52
  static_assert(std::numeric_limits<double>::digits == 53);
  const double magnitude = std::fabs(value);
  if (!(magnitude < kNoFraction)) return value;
  return std::copysign((magnitude + kNoFraction) - kNoFraction, value);
}

std::int16_t RoundToInt16(double value) {
  const double rounded = RoundHalfEven(value);
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) AbortRun(kOverflow);
  return static_cast<std::int16_t>(rounded);
}

std::int32_t RoundToInt32(double value) {
  const double rounded = RoundHalfEven(value);
  if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0)) AbortRun(kOverflow);
  return static_cast<std::int32_t>(rounded);
}

}  // namespace sift
