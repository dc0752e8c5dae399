// What reaches the sysop's console from the real tools and from the adapters' own messages.
//
// The real tools echo member names, which the uploader chooses: a name may hold escape
// sequences or other control characters that would redraw the console. Control characters
// (0-31 except tab, LF and CR, and 127) are shown as blanks; every other byte is kept.
#pragma once

#include <string>
#include <string_view>

namespace adapters {

// Printable: the text with its control characters blanked.
std::string Printable(std::string_view text);

// EchoToolOutput: writes a piece of a real tool's output to standard output, blanked.
void EchoToolOutput(std::string_view text);

}  // namespace adapters
