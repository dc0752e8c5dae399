/*
 * Reads what the caller's side receives: ReadExactly in the calling thread up to a count or
 * deadline, and Receiver on a thread started by its constructor and joined by Stop, which the
 * destructor calls.
 */
#include "support/receiver.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace testing_support {

std::string ReadExactly(int fd, std::size_t count, std::chrono::milliseconds timeout) {
  std::string got;
  char buffer[4096];
  const auto until = std::chrono::steady_clock::now() + timeout;
  while (got.size() < count && std::chrono::steady_clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    // The 100 ms poll lets the deadline be checked even when nothing arrives.
    if (poll(&p, 1, 100) <= 0) continue;
    // Reading no more than is still missing keeps bytes past `count` in the descriptor for the
    // next read.
    const ssize_t n = read(fd, buffer, std::min(sizeof buffer, count - got.size()));
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  return got;
}

Receiver::Receiver(int fd, std::size_t close_after) : fd_(fd), close_after_(close_after) {
  thread_ = std::thread([this] { Loop(); });
}

Receiver::~Receiver() {
  Stop();
}

void Receiver::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void Receiver::Loop() {
  char buffer[4096];
  while (true) {
    pollfd p{fd_, POLLIN, 0};
    const int ready = poll(&p, 1, 200);
    if (ready == 0) {
      // stop_ is only looked at after a quiet 200 ms poll, so Stop waits until data has paused or
      // the line closes.
      if (stop_) return;
      continue;
    }
    const ssize_t n = read(fd_, buffer, sizeof buffer);
    if (n <= 0) return;  // closed (a pty master reads EIO once the slave is gone)
    bytes_.append(buffer, static_cast<std::size_t>(n));
    if (close_after_ != 0 && bytes_.size() >= close_after_) {
      shutdown(fd_, SHUT_RDWR);
      return;
    }
  }
}

}  // namespace testing_support
