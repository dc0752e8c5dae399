// DirectoryExists: whether a DOS path names an existing directory, as a DOS directory search
// would tell it.
//
//   path             exists when
//   "" or "D:\*"     never (empty, or a wildcard)
//   "\"              always
//   "D:" or "D:\"    the drive letter is mapped (C: always is)
//   "D:\SIFT\MSGS"   the directory is there (each component matched without regard to case)
//   "D:\SIFT\MSGS\"  never: a search for a name ending in a separator finds nothing
#pragma once

#include <string_view>

namespace tools {

// DirectoryExists: true when the path names an existing directory by the rules above.
bool DirectoryExists(std::string_view dos_path);

}  // namespace tools
