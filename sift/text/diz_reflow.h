// FILE_ID.DIZ reflowed to the 46 columns of a board description (the lines of DESC.TMP).
//
// A carry starts empty. Each line gets the carry in front of it. A result longer than 46 gets
// one blank at its end (it separates the carried text from the next line's), loses its leading
// blanks, and gives its first 46 characters as a line; the rest is the new carry. A shorter
// result is written without its leading blanks. After the last line the carry is written the
// same way, 46 characters at a time, each cut again gaining a blank at the end, but here the
// leading blanks go after the cut. Cuts fall at exactly 46, inside a word too.
//
//   {60 x "A", "B"} -> {46 x "A", 14 x "A" + " B"}
//   {"  short  "}   -> {"short  "}       (trailing blanks of short lines stay)
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace sift {

inline constexpr std::size_t kDescriptionWidth = 46;

// ReflowDiz: the DESC.TMP lines for the FILE_ID.DIZ lines, at most `max_lines` of them: the
// reflow stops there, so the lines it gives are the first ones of the whole reflow. Linear in
// the text's size, also for one very long line.
std::vector<std::string> ReflowDiz(const std::vector<std::string>& diz_lines,
                                   std::size_t max_lines = std::numeric_limits<std::size_t>::max());

}  // namespace sift
