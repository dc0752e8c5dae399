/*
 * Binds a Unix datagram socket at a path the caller gives and drains whatever a program under test
 * sends there. The constructor throws if the socket cannot be made, if the path is too long for
 * sun_path, or if bind fails. The destructor closes the socket and unlinks the path.
 */
#include "support/syslog_listener.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>

namespace testing_support {

SyslogListener::SyslogListener(std::filesystem::path socket_path) : path_(std::move(socket_path)) {
  fd_ = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string text = path_.string();
  if (fd_ < 0 || text.size() >= sizeof address.sun_path) {
    throw std::runtime_error("cannot make a log socket");
  }
  std::memcpy(address.sun_path, text.data(), text.size());
  if (bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd_);
    throw std::runtime_error("cannot bind the log socket " + text);
  }
}

SyslogListener::~SyslogListener() {
  if (fd_ >= 0) close(fd_);
  std::error_code ec;
  std::filesystem::remove(path_, ec);
}

std::vector<std::string> SyslogListener::Lines(int wait_ms) {
  std::vector<std::string> lines;
  pollfd ready{fd_, POLLIN, 0};
  int timeout = wait_ms;
  // Only the first poll waits the full wait_ms. Each datagram becomes one string, and a failed
  // recv ends the read.
  while (poll(&ready, 1, timeout) > 0) {
    char buffer[8192];
    const ssize_t got = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (got < 0) break;
    lines.emplace_back(buffer, static_cast<std::size_t>(got));
    timeout = 0;  // after the first line, take only what is already there
  }
  return lines;
}

}  // namespace testing_support
