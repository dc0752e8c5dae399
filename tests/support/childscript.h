// Small executable shell scripts that tests run as child programs (the code under test never
// uses a shell; a script is only the child).
#pragma once

#include <filesystem>
#include <string_view>

namespace testing_support {

// WriteScript: writes "#!/bin/sh" and the body to path and makes it executable.
void WriteScript(const std::filesystem::path& path, std::string_view body);

}  // namespace testing_support
