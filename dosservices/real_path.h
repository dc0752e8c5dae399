// The real host path of a file: every link followed, "." and ".." gone.
//
// RealPath is the path of an existing file (std::filesystem::canonical); WeaklyRealPath also
// takes a path whose tail does not exist yet: the longest existing head made real, the rest
// appended and lexically normalised (std::filesystem::weakly_canonical). For a file that exists
// both read each leading directory's link once, where the standard library also looks at each
// twice more first: the suite asks this of the board's paths at every file it writes.
#pragma once

#include <filesystem>
#include <system_error>

namespace dos {

std::filesystem::path RealPath(const std::filesystem::path& path, std::error_code& ec);

std::filesystem::path WeaklyRealPath(const std::filesystem::path& path, std::error_code& ec);

}  // namespace dos
