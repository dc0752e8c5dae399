/*
 * Writes a test's child program as a /bin/sh script.
 */
#include "support/childscript.h"

#include <string>

#include "support/testenv.h"

namespace testing_support {

void WriteScript(const std::filesystem::path& path, std::string_view body) {
  WriteFile(path, "#!/bin/sh\n" + std::string(body) + "\n");
  // Permissions are replaced outright: rwx for the owner, read and execute for the group, nothing
  // for others.
  std::filesystem::permissions(path, std::filesystem::perms::owner_all |
                                         std::filesystem::perms::group_read |
                                         std::filesystem::perms::group_exec);
}

}  // namespace testing_support
