// The "| " line that carries one line of an upload's description in both of the board's
// description files: on its own in ProDoor's list, behind 31 blanks in PCBoard's UPDESC file.
//
//   BarLine("A fine utility")   == "| A fine utility"
//   BarLineText("| A fine one") == "A fine one"
#pragma once

#include <string>
#include <string_view>

namespace descfiles {

// BarLine: "| " followed by the text.
std::string BarLine(std::string_view text);

// IsBarLine: whether a line begins with "|" (a description line of ProDoor's list).
bool IsBarLine(std::string_view line);

// BarLineText: the text of a "| " line, from its third character on ("" when shorter).
std::string_view BarLineText(std::string_view line);

}  // namespace descfiles
