// CreateBase: makes an empty message base and its index, for a conference that has none yet.
//
//   file        content
//   base        record 1 only: highest number 0, lowest number 0, active messages 0 (MBF zeros),
//               then four zero bytes and blanks to byte 127 (no "LOCKED" mark)
//   base.NDX    empty
//
// That is the state a base starts from: AppendMessage gives the first posting number 1, and
// CheckBase calls the empty base clean. Neither file is ever overwritten: an existing base or
// index (any letter case, a link too) is an error and nothing is written. When the index cannot
// be made after the base was, the new base is removed again.
#pragma once

#include <string>
#include <string_view>

namespace msgbase {

struct CreateResult {
  int dos_error = 0;        // 80 when a file of that name exists
  std::string failed_path;  // the DOS path of the file that could not be made
  bool ok() const { return dos_error == 0; }
};

// EmptyBaseRecord: record 1 of an empty base, as above.
std::string EmptyBaseRecord();

// CreateBase: makes the base at the DOS path `base_path` and its index, as above.
CreateResult CreateBase(std::string_view base_path);

}  // namespace msgbase
