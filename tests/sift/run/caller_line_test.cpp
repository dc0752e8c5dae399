// The caller line of a run: a real pseudo-terminal and a loopback socket stand in for the
// caller's modem (COM2 through DOSCOM2), and sift runs as a process on a board built here.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "dosservices/serial.h"
#include "support/loopback.h"
#include "support/pty.h"
#include "support/sift_board.h"
#include "support/testenv.h"

namespace {

using sift_test::SiftBoard;
using testing_support::LoopbackListener;
using testing_support::Pty;
using testing_support::ScopedEnv;

// A board whose PCBOARD.DAT names COM2 at 2F8 on IRQ 3.
void UseCom2(const SiftBoard& board) {
  board.WritePcboardDat({{52, "COM2"}, {158, "3"}, {159, "2F8"}});
}

// Reads everything that arrives on a descriptor until it closes or Stop() is called and the
// line has been quiet for a moment; optionally closes it after `close_after` bytes.
class Receiver {
 public:
  explicit Receiver(int fd, std::size_t close_after = 0) : fd_(fd), close_after_(close_after) {
    thread_ = std::thread([this] { Loop(); });
  }
  ~Receiver() { Stop(); }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  const std::string& bytes() const { return bytes_; }

 private:
  void Loop() {
    char buffer[4096];
    while (true) {
      pollfd p{fd_, POLLIN, 0};
      const int ready = poll(&p, 1, 200);
      if (ready == 0) {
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

  int fd_;
  std::size_t close_after_;
  std::atomic<bool> stop_{false};
  std::string bytes_;
  std::thread thread_;
};

bool IsSubsequence(const std::string& part, const std::string& whole) {
  std::size_t at = 0;
  for (char c : whole) {
    if (at < part.size() && part[at] == c) ++at;
  }
  return at == part.size();
}

// What the caller must have got: the frame and the fields exactly as the console got them
// (the console alone also homes the cursor after a clear), then the end of the run; nothing
// that only the sysop's screen gets.
void ExpectCallerGotTheConsoleBytes(const std::string& caller, const std::string& console) {
  ASSERT_FALSE(caller.empty());
  EXPECT_TRUE(IsSubsequence(caller, console));
  EXPECT_TRUE(caller.starts_with("\x1b[40m\x1b[2J"));
  EXPECT_TRUE(caller.ends_with("\x1b[0m\x1b[23;1H\n\r"));
  EXPECT_EQ(caller.find("\x1b[?25"), std::string::npos);

  const std::size_t frame = console.find("\x1b[40m\x1b[2J");
  const std::string description = "A sample upload description";
  const std::size_t fields_end = console.find(description);
  ASSERT_NE(frame, std::string::npos);
  ASSERT_NE(fields_end, std::string::npos);
  std::string shown = console.substr(frame, fields_end + description.size() - frame);
  shown.replace(shown.find("\x1b[2J\x1b[H"), 7, "\x1b[2J");
  EXPECT_NE(caller.find(shown), std::string::npos);
  EXPECT_NE(shown.find("\xDB\xDF\xDF"), std::string::npos);  // raw CP437 frame characters
}

TEST(CallerLineTest, PseudoTerminalGetsTheConsoleBytes) {
  Pty pty;
  ASSERT_FALSE(pty.slave().empty());
  ScopedEnv com2("DOSCOM2", pty.slave());
  SiftBoard board;
  UseCom2(board);
  Receiver receiver(pty.master());
  const auto result = board.Run(board.StandardArgs());
  receiver.Stop();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(board.ErrorLog(), "");
  // The end-of-run text too: closing the line must not flush what the caller has not read yet.
  ExpectCallerGotTheConsoleBytes(receiver.bytes(), result.console);
}

TEST(CallerLineTest, SocketGetsTheConsoleBytes) {
  LoopbackListener listener;
  ASSERT_NE(listener.port(), 0);
  ScopedEnv com2("DOSCOM2", listener.Target());
  SiftBoard board;
  UseCom2(board);
  listener.AcceptInBackground();
  std::string caller;
  const auto result = [&] {
    std::thread run;
    sift_test::SiftResult r;
    run = std::thread([&] { r = board.Run(board.StandardArgs()); });
    const int fd = listener.WaitForConnection();
    Receiver receiver(fd);
    run.join();
    receiver.Stop();
    caller = receiver.bytes();
    return r;
  }();
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(board.ErrorLog(), "");
  ExpectCallerGotTheConsoleBytes(caller, result.console);
}

TEST(CallerLineTest, LocalRunSendsNothing) {
  Pty pty;
  ASSERT_FALSE(pty.slave().empty());
  LoopbackListener listener;
  SiftBoard board;
  UseCom2(board);
  {
    ScopedEnv com2("DOSCOM2", pty.slave());
    Receiver receiver(pty.master());
    const auto result = board.Run(board.StandardArgs({"LOCAL"}));
    receiver.Stop();
    EXPECT_EQ(receiver.bytes(), "");
    EXPECT_NE(result.console.find("SYSOP LOCAL MODE"), std::string::npos);
  }
  {
    ScopedEnv com2("DOSCOM2", listener.Target());
    board.Run(board.StandardArgs({"LOCAL"}));
    EXPECT_FALSE(listener.HasPendingConnection());
  }
}

TEST(CallerLineTest, CallerWhoHangsUpDoesNotSlowTheRun) {
  LoopbackListener listener;
  ASSERT_NE(listener.port(), 0);
  ScopedEnv com2("DOSCOM2", listener.Target());
  SiftBoard board;
  UseCom2(board);
  listener.AcceptInBackground();
  sift_test::SiftResult result;
  std::thread run([&] { result = board.Run(board.StandardArgs()); });
  const int fd = listener.WaitForConnection();
  {
    Receiver receiver(fd, 100);  // the caller hangs up after the first 100 bytes
  }
  run.join();
  EXPECT_EQ(result.exit_code, 0);
  // The half-second carrier wait and the start-up, but not one send stall on top.
  EXPECT_LT(result.seconds, 0.4 + dos::kSendStallTimeoutMs / 1000.0);
  EXPECT_EQ(board.ErrorLog(), "");
  EXPECT_FALSE(board.WorkDirLeft());
  EXPECT_NE(result.console.find("\x1b[23;1H\n\r"), std::string::npos);  // the run ended normally
}

TEST(CallerLineTest, NobodyAnsweringMeansLocalOutputOnly) {
  int port = 0;
  {
    LoopbackListener closed;  // a port that was free a moment ago
    port = closed.port();
  }
  ScopedEnv com2("DOSCOM2", "tcp:127.0.0.1:" + std::to_string(port));
  SiftBoard board;
  UseCom2(board);
  const auto result = board.Run(board.StandardArgs());
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(board.ErrorLog(), "");
  EXPECT_NE(result.console.find("A sample upload description"), std::string::npos);
}

}  // namespace
