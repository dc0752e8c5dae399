// What the caller's side of a line (a pty master, an accepted socket) receives: read in the
// foreground up to a byte count, or in the background while the program under test runs.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>
#include <thread>

namespace testing_support {

// ReadExactly: `count` bytes from `fd`, waiting `timeout` at most (fewer then, or when the
// other side closes).
std::string ReadExactly(int fd, std::size_t count,
                        std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Receiver: reads everything that arrives on a descriptor (not owned) until it closes, or until
// Stop() is called and the line has been quiet for a moment; with `close_after`, the caller
// hangs up (shuts the descriptor down) once that many bytes have come.
class Receiver {
 public:
  explicit Receiver(int fd, std::size_t close_after = 0);
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;
  ~Receiver();

  void Stop();
  // bytes: what arrived; read it after Stop().
  const std::string& bytes() const { return bytes_; }

 private:
  void Loop();

  int fd_;
  std::size_t close_after_;
  std::atomic<bool> stop_{false};
  std::string bytes_;
  std::thread thread_;
};

}  // namespace testing_support
