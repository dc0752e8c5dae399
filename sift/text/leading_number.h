// Numbers read from text the way the configuration and the BBS files are read: the leading
// number of the text, 0 when it does not start with one, then rounded into a 16- or 32-bit
// integer. A value that does not fit is runtime error 6 (overflow).
//
//   "  42abc" -> 42     "-3" -> -3     "2.5" -> 2.5 (rounds to 2)     "Y" -> 0     "" -> 0
#pragma once

#include <cstdint>
#include <string_view>

namespace sift {

// LeadingNumber: the number at the start of the text after leading blanks and tabs (sign,
// digits, fraction, exponent); 0 when there is none.
double LeadingNumber(std::string_view text);

// RoundHalfEven: the value rounded to the nearest integer, halves to the even neighbour (as
// std::nearbyint in the default rounding mode; NaN and infinities as they are).
double RoundHalfEven(double value);

// RoundToInt16: the value rounded to the nearest integer (halves to even); runtime error 6
// when it does not fit 16 bits.
std::int16_t RoundToInt16(double value);

// RoundToInt32: the same for 32 bits.
std::int32_t RoundToInt32(double value);

}  // namespace sift
