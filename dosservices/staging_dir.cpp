/*
 * Creates per-process scratch directories named <prefix><pid>-<random> and clears away those whose
 * owner has gone. Create first sweeps such leftovers, then tries random names until one is made.
 * The StagingDir destructor deletes the tree unless the object was moved from. OwnerPid parses the
 * pid from a name, and Leftovers pairs it with ProcessExists. RemoveTreeNoFollow restores owner
 * access to every directory before calling remove_all.
 */
#include "dosservices/staging_dir.h"

#include <cerrno>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "dosservices/process.h"

namespace dos {

namespace fs = std::filesystem;

namespace {

// Leftovers: the entries "<prefix><pid>-..." in `parent` whose process no longer runs,
// directories or else files and links.
std::vector<fs::path> Leftovers(const fs::path& parent, std::string_view prefix, bool directories) {
  std::error_code ec;
  std::vector<fs::path> leftovers;
  for (auto it = fs::directory_iterator(parent, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const std::optional<int> pid = OwnerPid(it->path().filename().string(), prefix);
    if (!pid) continue;
    std::error_code kind_ec;
    // A link to a directory counts as a file, so RemoveLeftoverFiles unlinks it and no tree
    // removal runs through it.
    const bool directory = it->is_directory(kind_ec) && !it->is_symlink(kind_ec);
    if (directory == directories && !ProcessExists(*pid)) leftovers.push_back(it->path());
  }
  return leftovers;
}

}  // namespace

void RemoveLeftoverStaging(const fs::path& parent, std::string_view prefix) {
  for (const fs::path& dir : Leftovers(parent, prefix, true)) RemoveTreeNoFollow(dir);
}

void RemoveLeftoverFiles(const fs::path& parent, std::string_view prefix) {
  for (const fs::path& file : Leftovers(parent, prefix, false)) {
    std::error_code ec;
    fs::remove(file, ec);  // a link itself, never what it points to
  }
}

std::optional<StagingDir> StagingDir::Create(const fs::path& parent, std::string_view prefix) {
  RemoveLeftoverStaging(parent, prefix);
  std::random_device seed;
  std::mt19937_64 gen(seed());
  const std::string name_start = std::string(prefix) + std::to_string(CurrentProcessId()) + "-";
  // Only a name collision goes round again; after fifty tries Create reports EEXIST.
  for (int attempt = 0; attempt < 50; ++attempt) {
    const fs::path candidate = parent / (name_start + std::to_string(gen()));
    std::error_code ec;
    if (fs::create_directory(candidate, ec)) {
      // The mode becomes exactly owner rwx whatever the umask left. On failure the error is saved
      // first, because the remove reuses ec.
      fs::permissions(candidate, fs::perms::owner_all, fs::perm_options::replace, ec);
      if (ec) {
        const int error = ec.value();
        fs::remove(candidate, ec);
        errno = error;
        return std::nullopt;
      }
      return StagingDir(candidate);
    }
    // A name already taken (create_directory false, ec clear or "exists") is tried again.
    if (ec && ec != std::errc::file_exists) {
      errno = ec.value();
      return std::nullopt;
    }
  }
  errno = EEXIST;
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
  // A tool may leave directories without owner access; remove_all could not enter them.
  fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ec);
  for (auto it =
           fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    // A failed check on one entry is dropped so the walk goes on; an increment error still ends
    // it.
    ec.clear();
  }
  fs::remove_all(dir, ec);
}

std::optional<int> OwnerPid(std::string_view name, std::string_view prefix) {
  if (prefix.empty() || name.substr(0, prefix.size()) != prefix) return std::nullopt;
  name.remove_prefix(prefix.size());
  const std::size_t dash = name.find('-');
  // One to nine digits sit before the first dash, so the value fits an int. With prefix "tmp",
  // "tmp123-x" gives 123, while "tmp-x" and "tmpab-x" give none.
  if (dash == 0 || dash == std::string_view::npos || dash > 9) return std::nullopt;
  int pid = 0;
  for (char c : name.substr(0, dash)) {
    if (c < '0' || c > '9') return std::nullopt;
    pid = pid * 10 + (c - '0');
  }
  return pid;
}

}  // namespace dos
