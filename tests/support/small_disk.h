// SmallDisk: a tiny file system of its own (a tmpfs of a few pages) for tests of what the
// programs do when the disk is full. Mounting needs root; without it the disk is not there and
// the test skips itself.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace testing_support {

class SmallDisk {
 public:
  explicit SmallDisk(std::size_t bytes);
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  ~SmallDisk();

  // Mounted: whether the file system is there; why not when it is not.
  bool Mounted() const { return mounted_; }
  const std::string& why_not() const { return why_not_; }

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  // Fill: writes a filler file until the disk takes no more byte.
  void Fill();

 private:
  std::filesystem::path path_;
  bool mounted_ = false;
  std::string why_not_;
};

}  // namespace testing_support
