// The upload's description, from the BBS's UPDESC file or from ProDoor's $DOOR.NAM.
//
// UPDESC (BBS directory of PCBOARD.DAT line 179, file UPDESC.<node suffix>): the description is
// the 45 characters from column 34 of the first line; every further line is a description line
// (at most 30; a 31st is runtime error 9).
//
// $DOOR.NAM (the BBS directory): an entry is a line that holds the upload's path, followed by
// lines that begin with "|", for example
//   D:\UPLOADS\FILE.ZIP
//   | The description the caller typed
//   |  and its second line
//   (an empty line)
// The description is the first "|" line without its first two characters, cut to 45.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sift {

struct UploadRun;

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

// ReadUpdescDescription: step 800; the description from the UPDESC file in `updesc_dir`, or
// the no-description text when that file does not exist.
void ReadUpdescDescription(UploadRun& run, std::string_view updesc_dir);

// ReadDoorNamDescription: step 810; the description from $DOOR.NAM. False when the file exists
// but does not list the upload: the bell has gone out, the local screen shows "Unable to parse
// ..." in red, and the run is to end without tests.
bool ReadDoorNamDescription(UploadRun& run);

}  // namespace sift
