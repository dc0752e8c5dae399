// Number, date and text formatting shared by the GIF tester's messages, log and description
// lines.
//
//   Number(5) == " 5"      Number(-2) == "-2"       (a blank stands where a sign would)
//   RightAligned(42, 4) == "  42"                   RightAligned(12345, 4) == "%12345"
//   NumericValue("  640X480") == 640                NumericValue("X") == 0
//   DateText({1992, 1, 22, ...}) == "01-22-92"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dosservices/clock.h"

namespace pixspec {

// Number: v in decimal, a blank in front when it is not negative, "-" when it is.
std::string Number(std::int64_t v);

// RightAligned: v right-aligned in `width` characters; a wider number in full after "%".
std::string RightAligned(std::int64_t v, int width);

// NumericValue: the decimal number at the start of the text after leading blanks; 0 when
// there is none. Values beyond 32 bits saturate instead of wrapping.
std::int32_t NumericValue(std::string_view text);

// DigitValue: 0-9 for a digit character, 0 for anything else.
int DigitValue(char c);

// PadRight: the text padded with blanks or cut to exactly `width` characters.
std::string PadRight(std::string_view text, std::size_t width);

// DateText: a date as MM-DD-YY.
std::string DateText(const dos::DateTime& date);

}  // namespace pixspec
