// New contents for the upload's description file, as values: the FILE_ID.DIZ description and
// the date line, for the UPDESC file (PCBoard) and for $DOOR.NAM (ProDoor).
//
// UPDESC (descfiles/updesc_lines.h): the first line keeps its first 33 characters (name, size
// and date columns) and the description follows directly; a further line is 31 blanks, "| " and
// its text.
//   FILE.ZIP        12345  12-16-26 A fine utility
//                                 | its second line
// $DOOR.NAM (descfiles/door_list.h): the entry line (the upload argument), "| " and a text per
// description line, an empty line.
//
// Description lines are cut to 46 characters. A description the caller began with "/" keeps the
// "/" in front of the new first line. Reading past the end of a file's lines (an empty
// description, an entry whose "|" lines are not closed by an empty line) is runtime error 62.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "descfiles/updesc_lines.h"
#include "sift/boardfiles/description_files.h"

namespace boardfiles {

using descfiles::kUpdescIndent;
using descfiles::kUpdescPrefixLength;

// What may still follow FILE_ID.DIZ's lines in the upload's entry: the date line and one mark
// (a refusal's or "Held for SysOp"; a run leaves at most one).
inline constexpr std::size_t kLinesAddedBelowDescription = 2;

// The most description lines FILE_ID.DIZ may give, so that the entry, with those lines added,
// is still one that the description readers take (description_files.h): UPDESC holds the first
// description line and at most 30 further lines (29); a $DOOR.NAM entry at most 99 "|" lines
// before its closing empty line (97).
inline constexpr std::size_t kMaxUpdescDizLines =
    1 + kMaxDescriptionLines - kLinesAddedBelowDescription;
inline constexpr std::size_t kMaxDoorNamDizLines =
    kMaxDoorNamLines - 1 - kLinesAddedBelowDescription;

// UpdescWithDescription: the UPDESC file's new lines for the old lines and the new description.
std::vector<std::string> UpdescWithDescription(const std::vector<std::string>& old_lines,
                                               const std::vector<std::string>& description);

// DoorNamWithDescription: $DOOR.NAM with the upload's entry given the new description, or nothing
// when no entry names the upload. The entry line is the first one that holds the upload argument
// and whose name part (PARSEFSP) is the upload name; its old description lines up to the empty
// line go. Every other line stays as it was.
std::optional<std::vector<std::string>> DoorNamWithDescription(
    const std::vector<std::string>& lines, std::string_view upload_argument,
    std::string_view upload_name, const std::vector<std::string>& description);

// DateLineText: "| New:<newest>  Old:<oldest>", or with the member count
// "| <count> files - New:<newest>  Old:<oldest>".
std::string DateLineText(std::string_view newest, std::string_view oldest, int member_count,
                         bool with_count);

// UpdescDateLine: the line appended to the UPDESC file: 31 blanks and the date text.
std::string UpdescDateLine(std::string_view date_text);

// DoorNamWithDateLine: $DOOR.NAM with the date text after the upload's description lines, or
// nothing when no line equals the upload argument with the upload name as its name part.
std::optional<std::vector<std::string>> DoorNamWithDateLine(const std::vector<std::string>& lines,
                                                            std::string_view upload_argument,
                                                            std::string_view upload_name,
                                                            std::string_view date_text);

}  // namespace boardfiles
