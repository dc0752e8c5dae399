// The ANSI control strings that sift writes, by name (colours: Colours in caller_screen.h).
#pragma once

#include <string_view>

namespace sift {

inline constexpr std::string_view kClearScreen = "\x1b[2J";
inline constexpr std::string_view kHideCursor = "\x1b[?25l";
inline constexpr std::string_view kShowCursor = "\x1b[?25h";
// The line end of the caller's screen: LF before CR, as the BBS's own screens have it.
inline constexpr std::string_view kLineEnd = "\n\r";

}  // namespace sift
