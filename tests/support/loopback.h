// LoopbackListener: a listening socket on 127.0.0.1 that accepts one caller, for tests of a
// caller line named "tcp:HOST:PORT" (a virtual null-modem).
#pragma once

#include <string>
#include <thread>

namespace testing_support {

class LoopbackListener {
 public:
  LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;
  ~LoopbackListener();

  // Target: the DOSCOMn text that reaches this listener.
  std::string Target() const { return "tcp:127.0.0.1:" + std::to_string(port_); }
  // port: the bound port, 0 when the socket could not be set up.
  int port() const { return port_; }

  // Accept: accepts one connection (waits 10 s at most); the descriptor (owned by the
  // listener), -1 when none came.
  int Accept();
  // AcceptInBackground: Accept in the background, while the program under test connects.
  void AcceptInBackground();
  // WaitForConnection: the accepted descriptor (owned by the listener), -1 when none came.
  int WaitForConnection();
  // HasPendingConnection: a connection waits to be accepted.
  bool HasPendingConnection() const;
  // CloseAccepted: the caller hangs up.
  void CloseAccepted();

 private:
  int fd_ = -1;
  int accepted_ = -1;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace testing_support
