// The ANSI control strings that sift writes, by name (colours: Colours in caller_screen.h).
#pragma once

#include <string_view>

namespace sift {

inline constexpr std::string_view kClearScreen = "\x1b[2J";
// The cursor to row 1, column 1. A DOS console homes the cursor on ESC[2J, a Linux terminal
// leaves it where it was: a screen that starts writing after a clear sends this too.
inline constexpr std::string_view kCursorHome = "\x1b[H";
inline constexpr std::string_view kHideCursor = "\x1b[?25l";
inline constexpr std::string_view kShowCursor = "\x1b[?25h";
// The line end of the caller's screen: LF before CR, as the BBS's own screens have it.
inline constexpr std::string_view kLineEnd = "\n\r";

}  // namespace sift
