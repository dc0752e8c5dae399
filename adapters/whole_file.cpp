/*
 * Reads and writes whole host files through POSIX descriptors, retrying reads cut short by signals
 * and keeping the errno of the failing call even after close.
 */
#include "adapters/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "dosservices/doserror.h"
#include "dosservices/write_all.h"

namespace adapters {

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  // O_CLOEXEC keeps the descriptor from passing into programs started later.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes;
  char buffer[1 << 16];
  while (true) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // Saved because close may change errno.
      const int error = errno;
      ::close(fd);
      errno = error;
      return std::nullopt;
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
}

bool WriteWholeFile(const std::filesystem::path& path, std::string_view bytes) {
  // The mode is still narrowed by the umask; O_TRUNC drops the old bytes.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  errno = 0;
  if (dos::WriteAll(fd, bytes) != dos::kOk) {
    const int error = errno != 0 ? errno : EIO;  // a write that took nothing sets no errno
    ::close(fd);
    errno = error;
    return false;
  }
  if (::close(fd) != 0) return false;  // errno says why (a delayed write error)
  return true;
}

}  // namespace adapters
