// A fresh private directory in which a real tool does its work.
//
// Extraction never lets a tool write into the target directory: the tool runs in a staging
// directory that nobody else uses (owner-only permissions, a random name), and only regular files
// are moved out of it afterwards (safe_move.h). Whatever the tool left there, links included, is
// removed with the directory; removal never follows a symbolic link. The name holds the adapter's
// process id, so that the next adapter working in the same place removes what a killed one left.
#pragma once

#include <filesystem>
#include <optional>

namespace adapters {

class StagingDir {
 public:
  // Create: a new directory ".sift-stage-<pid>-<random>" inside `parent` (after removing the
  // leftovers there, see RemoveLeftoverStaging); nothing when that fails.
  static std::optional<StagingDir> Create(const std::filesystem::path& parent);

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

// RemoveLeftoverStaging: removes the staging directories in `parent` whose adapter no longer
// runs (one killed with SIGKILL, which no clean-up survives).
void RemoveLeftoverStaging(const std::filesystem::path& parent);

// RemoveTreeNoFollow: removes a host directory and all below it without following a symbolic
// link, first giving the owner access to subdirectories that an archive left unreadable.
void RemoveTreeNoFollow(const std::filesystem::path& dir);

}  // namespace adapters
