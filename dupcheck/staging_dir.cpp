#include "dupcheck/staging_dir.h"

#include <random>
#include <string>
#include <system_error>

namespace dupcheck {

namespace fs = std::filesystem;

std::optional<StagingDir> StagingDir::Create() {
  std::error_code ec;
  const fs::path parent = fs::temp_directory_path(ec);
  if (ec) return std::nullopt;
  std::random_device seed;
  std::mt19937_64 gen(seed());
  for (int attempt = 0; attempt < 50; ++attempt) {
    fs::path candidate = parent / ("sift-dupcheck-" + std::to_string(gen()));
    if (fs::create_directory(candidate, ec)) {
      fs::permissions(candidate, fs::perms::owner_all, fs::perm_options::replace, ec);
      if (ec) {
        fs::remove(candidate, ec);
        return std::nullopt;
      }
      return StagingDir(candidate);
    }
    if (ec) return std::nullopt;  // a name already taken leaves ec clear and is tried again
  }
  return std::nullopt;
}

StagingDir::~StagingDir() {
  if (path_.empty()) return;
  std::error_code ec;
  // A tool may leave folders without owner access; remove_all could not enter them.
  for (auto it = fs::recursive_directory_iterator(
           path_, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    ec.clear();
  }
  fs::remove_all(path_, ec);
}

}  // namespace dupcheck
