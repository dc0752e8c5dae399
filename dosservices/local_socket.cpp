/*
 * Sends one request over a non-blocking Unix stream socket and reads one answer, with every wait
 * bounded by a single deadline fixed at the start. StreamSocket owns the descriptor and closes it
 * on each return path, and WaitFor polls until the socket is ready. A connect that cannot finish
 * at once is waited for, the request is sent in a loop, and the answer is read in 512-byte pieces
 * until a NUL, the end of the stream or the byte cap.
 */
#include "dosservices/local_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace dos {

namespace {

constexpr std::size_t kMostAnswerBytes = 4096;

using Clock = std::chrono::steady_clock;

class StreamSocket {
 public:
  // Non-blocking, so connect, send and recv report EAGAIN or EINPROGRESS instead of blocking past
  // the deadline; when socket() fails fd_ stays -1.
  StreamSocket() : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
  StreamSocket(const StreamSocket&) = delete;
  StreamSocket& operator=(const StreamSocket&) = delete;
  ~StreamSocket() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_ = -1;
};

// WaitFor: the socket is ready for `events` before the deadline.
bool WaitFor(int fd, short events, Clock::time_point deadline) {
  while (true) {
    // The time left is worked out again on each pass, so an EINTR retry never stretches the
    // deadline; under 1 ms left counts as expired.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd entry{fd, events, 0};
    const int ready = poll(&entry, 1, static_cast<int>(left.count()));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
}

}  // namespace

std::optional<std::string> AskLocalSocket(const std::filesystem::path& path,
                                          std::string_view request, int timeout_ms) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string& name = path.native();
  // The zeroed address must keep a terminating NUL, so a name as long as sun_path is refused.
  if (name.empty() || name.size() >= sizeof address.sun_path) return std::nullopt;
  std::memcpy(address.sun_path, name.data(), name.size());

  StreamSocket socket;
  if (socket.get() < 0) return std::nullopt;
  if (connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    // A full backlog makes a non-blocking connect wait for room.
    if (errno != EINPROGRESS && errno != EAGAIN) return std::nullopt;
    if (!WaitFor(socket.get(), POLLOUT, deadline)) return std::nullopt;
    int error = 0;
    socklen_t size = sizeof error;
    // SO_ERROR holds the outcome of the connect that finished in the background.
    if (getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) {
      return std::nullopt;
    }
  }
  // Loop on short sends: the request goes whole or not at all.
  while (!request.empty()) {
    const ssize_t sent = send(socket.get(), request.data(), request.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      request.remove_prefix(static_cast<std::size_t>(sent));
    } else if (sent < 0 && errno == EINTR) {
      continue;
    } else if (sent < 0 && errno == EAGAIN) {
      if (!WaitFor(socket.get(), POLLOUT, deadline)) return std::nullopt;
    } else {
      return std::nullopt;
    }
  }
  std::string answer;
  char buffer[512];
  while (answer.size() < kMostAnswerBytes) {
    if (!WaitFor(socket.get(), POLLIN, deadline)) return std::nullopt;
    const ssize_t got = recv(socket.get(), buffer, sizeof buffer, 0);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return answer;
    answer.append(buffer, static_cast<std::size_t>(got));
    // The first NUL ends the answer; anything received after it is dropped.
    if (const std::size_t end = answer.find('\0'); end != std::string::npos) {
      answer.resize(end);
      return answer;
    }
  }
  // The last append can overshoot the cap by up to 511 bytes; an answer with no NUL is cut to
  // exactly 4096.
  answer.resize(kMostAnswerBytes);
  return answer;
}

}  // namespace dos
