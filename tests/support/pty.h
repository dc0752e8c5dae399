// Pty: a pseudo-terminal for tests of the caller line; its slave side is the caller's line
// (name it in DOSCOMn), its master side is the caller.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace testing_support {

class Pty {
 public:
  Pty();
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;
  ~Pty();

  // master: the caller's side, -1 when no pseudo-terminal could be made (or after CloseMaster).
  int master() const { return master_; }
  // slave: the device path of the line's side, empty when none could be made.
  const std::string& slave() const { return slave_; }

  // CloseMaster: the caller hangs up.
  void CloseMaster();

  // OpenSlave: opens the line's side (not as controlling terminal), held by the Pty until
  // CloseSlave or its end; -1 when it cannot be opened. Without close-on-exec a child started
  // meanwhile inherits it, as a board hands its line on.
  int OpenSlave(bool close_on_exec = true);
  void CloseSlave();

  // ReadExactly: `count` bytes from the caller's side, waiting `timeout` at most (fewer then).
  std::string ReadExactly(std::size_t count,
                          std::chrono::milliseconds timeout = std::chrono::seconds(5));

 private:
  int master_ = -1;
  int slave_fd_ = -1;
  std::string slave_;
};

}  // namespace testing_support
