// A private directory for unpacking an upload, removed with all it holds when the object goes.
//
// It lies in the host's temporary directory (TMPDIR), has a random name and owner-only access,
// so nobody else can place a file or a link in it while a tool writes there. Removal never
// follows a symbolic link that the tool left behind.
#pragma once

#include <filesystem>
#include <optional>

namespace dupcheck {

class StagingDir {
 public:
  // Create: a new directory "sift-dupcheck-<random>" in the temporary directory; nothing when
  // that fails.
  static std::optional<StagingDir> Create();

  StagingDir(StagingDir&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  StagingDir& operator=(StagingDir&&) = delete;
  StagingDir(const StagingDir&) = delete;
  StagingDir& operator=(const StagingDir&) = delete;
  ~StagingDir();

  const std::filesystem::path& path() const { return path_; }

 private:
  explicit StagingDir(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
};

}  // namespace dupcheck
