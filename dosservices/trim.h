// Trimming a text at its ends. What counts as blank is the caller's choice, because the
// programs differ on purpose: most trim the blank alone (a tab around a caller's name is the
// caller's and stays), list files also take tabs, and the DOS string library takes every byte
// 0-32.
//
//   Trim("  a b  ")                  == "a b"
//   Trim("\t a \t")                  == "\t a \t"    (the blank only)
//   Trim("\t a \t", kBlankOrTab)     == "a"
//   TrimLeading("  a  ")             == "a  "        TrimTrailing("  a  ") == "  a"
//   Trim("\x01 a\r\n", kBlankCodes)  == "a"
#pragma once

#include <string_view>

namespace dos {

inline constexpr std::string_view kBlank = " ";
inline constexpr std::string_view kBlankOrTab = " \t";
// Every byte 0-32: the blank and the control characters.
inline constexpr std::string_view kBlankCodes{
    "\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\x0F"
    "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F\x20",
    33};

// TrimLeading: the text without the characters of `blanks` at its front.
std::string_view TrimLeading(std::string_view text, std::string_view blanks = kBlank);

// TrimTrailing: the text without the characters of `blanks` at its end.
std::string_view TrimTrailing(std::string_view text, std::string_view blanks = kBlank);

// Trim: the text without the characters of `blanks` at either end.
std::string_view Trim(std::string_view text, std::string_view blanks = kBlank);

}  // namespace dos
