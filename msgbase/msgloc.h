// MSGLOC: finds the file of a conference's message base.
//
// Line 31 of PCBOARD.DAT names the conference-names file; that file holds a block of 33 lines
// per conference, conference 0 first, and line 10 of a block is the path of the conference's
// message base: line conference x 33 + 10 of the whole file. Lines are taken whole, never
// trimmed (dosservices/text_lines.h says where a line ends).
//
//   result  when
//   0       the line was found and names a file that exists
//   1       PCBOARD.DAT or the names file is missing, ends too early, the named base does not
//           exist, or the conference is outside 0-992 (the board's 16-bit line arithmetic
//           reaches no further: 992 x 33 + 10 = 32746)
//
// base_path is the line read from the names file whenever that line was reached, also when
// the file it names does not exist.
#pragma once

#include <string>
#include <string_view>

namespace msgbase {

inline constexpr int kMaxConference = 992;

struct MsglocResult {
  int result = 1;
  std::string base_path;
  bool operator==(const MsglocResult&) const = default;
};

// MSGLOC: the message base of `conference`, looked up from the PCBOARD.DAT at the DOS path given.
MsglocResult MSGLOC(std::string_view pcboard_dat_path, int conference);

}  // namespace msgbase
