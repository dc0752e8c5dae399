/*
 * Mounts a size-limited tmpfs on a new directory under the temporary directory for full-disk
 * tests. Failures are kept in why_not_ rather than thrown. The destructor detaches the mount and
 * removes the directory.
 */
#include "support/small_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>

namespace testing_support {

namespace fs = std::filesystem;

SmallDisk::SmallDisk(std::size_t bytes) {
  std::random_device seed;
  path_ = fs::temp_directory_path() /
          ("smalldisk-" + std::to_string(seed()) + std::to_string(getpid()));
  std::error_code ec;
  if (!fs::create_directory(path_, ec)) {
    why_not_ = "cannot create " + path_.string();
    return;
  }
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
  if (mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
    why_not_ = std::string("cannot mount a tmpfs (needs root): ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

SmallDisk::~SmallDisk() {
  if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  std::error_code ec;
  fs::remove(path_, ec);
}

void SmallDisk::Fill() {
  const int fd = open((path_ / ".filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string block(4096, 'f');
  for (std::size_t size = block.size(); size > 0;) {
    // A failed write halves the block (4096, 2048, ... 1, 0), so the loop ends only when even one
    // byte no longer fits.
    if (write(fd, block.data(), size) <= 0) size /= 2;
  }
  close(fd);
}

}  // namespace testing_support
