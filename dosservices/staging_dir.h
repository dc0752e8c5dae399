// StagingDir: a fresh private directory in which a tool does its work, gone when the object goes.
//
// A tool (an archiver unpacking an upload) never writes where others look: it works in a staging
// directory that nobody else uses (owner-only permissions, a random name), and the caller takes
// what it wants out of it. Whatever the tool left there, links included, is removed with the
// directory; removal never follows a symbolic link. The name holds the owner's process id,
// "<prefix><pid>-<random>", so that the next program staging in the same place removes what a
// killed one left (SIGKILL leaves no clean-up a chance).
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace dos {

class StagingDir {
 public:
  // Create: a new directory "<prefix><pid>-<random>" inside `parent`, after removing the leftovers
  // with the same prefix there (RemoveLeftoverStaging); nothing when that fails (errno says why).
  static std::optional<StagingDir> Create(const std::filesystem::path& parent,
                                          std::string_view prefix);

  StagingDir(StagingDir&& other) noexcept;
  StagingDir& operator=(StagingDir&&) = delete;
  StagingDir(const StagingDir&) = delete;
  StagingDir& operator=(const StagingDir&) = delete;
  ~StagingDir();

  const std::filesystem::path& path() const { return path_; }

 private:
  explicit StagingDir(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
};

// OwnerPid: the process id in a private name "<prefix><pid>-<rest>"; nothing for any other name.
std::optional<int> OwnerPid(std::string_view name, std::string_view prefix);

// RemoveLeftoverStaging: removes the staging directories "<prefix><pid>-..." in `parent` whose
// process no longer runs.
void RemoveLeftoverStaging(const std::filesystem::path& parent, std::string_view prefix);

// RemoveLeftoverFiles: the same for working files named "<prefix><pid>-..." (a new file written
// beside the one it replaces, a tool report): the regular files and links of that name in
// `parent` whose process no longer runs are removed; directories are left alone.
void RemoveLeftoverFiles(const std::filesystem::path& parent, std::string_view prefix);

// RemoveTreeNoFollow: removes a host directory and all below it without following a symbolic
// link, first giving the owner access to subdirectories that a tool left unreadable.
void RemoveTreeNoFollow(const std::filesystem::path& dir);

}  // namespace dos
