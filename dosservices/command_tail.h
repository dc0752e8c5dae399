// CommandTail: a program's arguments as DOS hands them over, one text.
//
// On DOS a program received its command line as one tail text. The programs of this suite
// rebuild it by joining their arguments with single blanks: {"A.ZIP", "C:\BBS"} gives
// "A.ZIP C:\BBS"; no arguments give "".
#pragma once

#include <string>

namespace dos {

// CommandTail: argv[1] .. argv[argc - 1] joined by single blanks.
std::string CommandTail(int argc, const char* const* argv);

}  // namespace dos
