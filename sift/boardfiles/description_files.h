// The upload descriptions that the BBS hands over: the UPDESC file and ProDoor's $DOOR.NAM.
//
// UPDESC (file UPDESC.<node suffix>, layout in descfiles/updesc_lines.h): the description is the
// 45 characters from column 34 of the first line; every further line is a description line (at
// most 30).
//
// $DOOR.NAM: an entry is a line that holds the upload's path, followed by lines that begin with
// "|", for example
//   D:\UPLOADS\FILE.ZIP
//   | The description the caller typed
//   |  and its second line
//   (an empty line)
// The description is the first "|" line without its first two characters, cut to 45.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace boardfiles {

inline constexpr std::size_t kMaxDescriptionLines = 30;
inline constexpr std::size_t kMaxDoorNamLines = 100;
inline constexpr std::size_t kDescriptionLength = 45;

// UpdescDescription: the 45 characters from column 34 of an UPDESC first line ("" when shorter).
std::string UpdescDescription(std::string_view first_line);

// DoorNamEntryLines: the lines collected after the upload's entry line in $DOOR.NAM, or nothing
// when no entry names the upload. A line that holds the upload name is an entry line; the
// line after it is always collected, then more as long as the last one began with "|"; the
// entry is the upload's when the name part (PARSEFSP) of its line equals the upload name.
// More than 100 collected lines is runtime error 9.
std::optional<std::vector<std::string>> DoorNamEntryLines(const std::vector<std::string>& lines,
                                                          std::string_view upload_name);

}  // namespace boardfiles
