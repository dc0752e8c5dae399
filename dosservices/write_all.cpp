/*
 * Writes a whole buffer with repeated write() calls, moving past each partial write.
 */
#include "dosservices/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "dosservices/doserror.h"

namespace dos {

int WriteAll(int fd, std::string_view bytes, int stall_wait_ms) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    // write() taking nothing from a non-empty buffer counts as a full disk.
    if (n == 0) return kDiskFull;
    if (errno == EINTR) continue;
    if ((errno == EAGAIN || errno == EWOULDBLOCK) && stall_wait_ms > 0) {
      pollfd p{fd, POLLOUT, 0};
      // A poll that times out or fails ends with kGeneralFailure; a ready descriptor tries the
      // write again.
      if (poll(&p, 1, stall_wait_ms) > 0) continue;
      return kGeneralFailure;
    }
    return ErrnoToDos(errno);
  }
  return kOk;
}

}  // namespace dos
