/*
 * Owns a pseudo-terminal pair: the master descriptor from posix_openpt and, on demand, a
 * descriptor on the slave device whose path ptsname gave. The destructor closes the slave before
 * the master.
 */
#include "support/pty.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "support/receiver.h"

namespace testing_support {

Pty::Pty() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  // slave_ stays empty if granting or unlocking fails, which makes OpenSlave return -1.
  if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) slave_ = ptsname(master_);
}

Pty::~Pty() {
  CloseSlave();
  CloseMaster();
}

void Pty::CloseMaster() {
  if (master_ >= 0) close(master_);
  master_ = -1;
}

int Pty::OpenSlave(bool close_on_exec) {
  CloseSlave();
  if (slave_.empty()) return -1;
  slave_fd_ = open(slave_.c_str(), O_RDWR | O_NOCTTY | (close_on_exec ? O_CLOEXEC : 0));
  return slave_fd_;
}

void Pty::CloseSlave() {
  if (slave_fd_ >= 0) close(slave_fd_);
  slave_fd_ = -1;
}

std::string Pty::ReadExactly(std::size_t count, std::chrono::milliseconds timeout) {
  return testing_support::ReadExactly(master_, count, timeout);
}

}  // namespace testing_support
