/*
 * Makes a private, owner-only directory with a random name under a given parent, and removes its
 * whole tree when the owning StagingDir is destroyed. A move empties the source's path, so only
 * one object removes the tree.
 */
#include "adapters/staging.h"

#include <random>
#include <string>
#include <system_error>

namespace adapters {

namespace fs = std::filesystem;

std::optional<StagingDir> StagingDir::Create(const fs::path& parent) {
  std::random_device seed;
  std::mt19937_64 gen(seed());
  for (int attempt = 0; attempt < 50; ++attempt) {
    fs::path candidate = parent / (".sift-stage-" + std::to_string(gen()));
    std::error_code ec;
    if (fs::create_directory(candidate, ec)) {
      fs::permissions(candidate, fs::perms::owner_all, fs::perm_options::replace, ec);
      if (ec) {
        fs::remove(candidate, ec);
        return std::nullopt;
      }
      return StagingDir(candidate);
    }
    // A name that already exists costs one of the 50 tries; any other failure ends them.
    if (ec && ec != std::errc::file_exists) return std::nullopt;
  }
  return std::nullopt;
}

StagingDir::StagingDir(StagingDir&& other) noexcept : path_(std::move(other.path_)) {
  other.path_.clear();
}

StagingDir::~StagingDir() {
  if (!path_.empty()) RemoveTreeNoFollow(path_);
}

void RemoveTreeNoFollow(const fs::path& dir) {
  std::error_code ec;
  // An archive may carry directories without owner access; remove_all could not enter them.
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
  for (auto it =
           fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // Only real directories get owner access added, so no permission is changed through a symbolic
    // link; errors are cleared to keep walking.
    if (it->is_directory(ec) && !it->is_symlink(ec)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
      ec.clear();
    }
  }
  fs::remove_all(dir, ec);
}

}  // namespace adapters
