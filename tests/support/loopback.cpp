/*
 * Listens on a loopback TCP port chosen by the system and accepts one connection at a time.
 * AcceptInBackground runs Accept on a thread; WaitForConnection and the destructor join that
 * thread before reading or closing accepted_.
 */
#include "support/loopback.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

LoopbackListener::LoopbackListener() {
  fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // The zeroed address leaves port 0, so bind picks a free port, which getsockname reads back; on
  // any failure port_ stays 0.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd_, 1) != 0 ||
      getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    return;
  }
  port_ = ntohs(address.sin_port);
}

LoopbackListener::~LoopbackListener() {
  if (thread_.joinable()) thread_.join();
  CloseAccepted();
  if (fd_ >= 0) close(fd_);
}

int LoopbackListener::Accept() {
  // A new Accept drops the previous connection; when none comes within 10 s, accepted_ stays -1.
  CloseAccepted();
  pollfd p{fd_, POLLIN, 0};
  if (poll(&p, 1, 10000) > 0) accepted_ = accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
  return accepted_;
}

void LoopbackListener::AcceptInBackground() {
  thread_ = std::thread([this] { Accept(); });
}

int LoopbackListener::WaitForConnection() {
  if (thread_.joinable()) thread_.join();
  return accepted_;
}

bool LoopbackListener::HasPendingConnection() const {
  pollfd p{fd_, POLLIN, 0};
  return poll(&p, 1, 0) > 0;
}

void LoopbackListener::CloseAccepted() {
  if (accepted_ >= 0) close(accepted_);
  accepted_ = -1;
}

}  // namespace testing_support
