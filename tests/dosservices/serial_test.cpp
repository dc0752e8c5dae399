#include "dosservices/serial.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include "dosservices/process.h"
#include "support/loopback.h"
#include "support/pty.h"
#include "support/receiver.h"
#include "support/run_program.h"
#include "support/testenv.h"

namespace {

using Clock = std::chrono::steady_clock;
using testing_support::LoopbackListener;
using testing_support::Pty;
using testing_support::ReadExactly;
using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::TempDir;

// Every byte value, the escape sequences of a screen update and a bare line feed, which a tty
// with output processing would turn into CR LF.
std::string AwkwardBytes() {
  std::string bytes = "\x1B[2J\x1B[1;1H\xC9\xCD\xBB\xB3\xE1\xFF\r\n\n";
  for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>(b));
  return bytes;
}

long long MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A send that gives up must do so within the stall timeout and some slack: a loaded machine
// (sanitizers, parallel tests) needs time to fill the socket buffers, and a line that really
// held the run would never return at all.
constexpr long long kGiveUpLimitMs = dos::kSendStallTimeoutMs + 4000;

// ExpectNoLine: COM3 named `target` does not open, and says why with the DOS error.
void ExpectNoLine(const std::string& target, int error) {
  SCOPED_TRACE(target);
  ScopedEnv com3("DOSCOM3", target);
  auto result = dos::OpenComPort(3, dos::FlowControl::kNone);
  EXPECT_EQ(result.error, error);
  EXPECT_FALSE(result.line);
}

TEST(ComPortTest, UartBasesAndHostTargets) {
  struct BaseCase {
    int base;
    int com;
  };
  const BaseCase bases[] = {{0x3F8, 1}, {0x2F8, 2}, {0x3E8, 3}, {0x2E8, 4},
                            {0x2F0, 0}, {760, 2},   {0, 0}};
  for (const BaseCase& c : bases) {
    SCOPED_TRACE(c.base);
    EXPECT_EQ(dos::ComNumberForUartBase(c.base), c.com);
  }

  ScopedEnv com2("DOSCOM2", "tcp:localhost:2323");
  ScopedEnv com3("DOSCOM3", std::nullopt);
  EXPECT_EQ(dos::ComPortTarget(2), "tcp:localhost:2323");
  EXPECT_EQ(dos::ComPortTarget(3), "/dev/ttyS2");
  EXPECT_EQ(dos::ComPortTarget(0), "");
  EXPECT_EQ(dos::ComPortTarget(5), "");
  EXPECT_EQ(dos::OpenComPort(5, dos::FlowControl::kNone).error, 3);
}

TEST(TtyLineTest, BytesArriveUnchangedAndSettingsSurvive) {
  Pty pty;
  ASSERT_FALSE(pty.slave().empty());
  termios before{};
  {  // the BBS has set the line to 2400 baud, 7E1, with output processing on
    const int fd = pty.OpenSlave();
    ASSERT_GE(fd, 0);
    termios t{};
    ASSERT_EQ(tcgetattr(fd, &t), 0);
    cfsetspeed(&t, B2400);
    t.c_cflag = (t.c_cflag & ~(CSIZE | PARODD)) | CS7 | PARENB | HUPCL;
    t.c_oflag |= OPOST | ONLCR;
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &t), 0);
    ASSERT_EQ(tcgetattr(fd, &before), 0);  // a pty keeps only some of this
    pty.CloseSlave();
  }
  ScopedEnv com1("DOSCOM1", pty.slave());
  auto [error, line] = dos::OpenComPort(1, dos::FlowControl::kRtsCts);
  ASSERT_EQ(error, 0);
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->CarrierPresent());  // a pty has no modem lines: counts as a carrier
  EXPECT_EQ(line->LineRate(), 2400u);

  const std::string bytes = AwkwardBytes();
  EXPECT_TRUE(line->Send(bytes));
  EXPECT_EQ(ReadExactly(pty.master(), bytes.size()), bytes);
  line->Purge();
  line->Close();
  EXPECT_FALSE(line->Send("after close"));

  const int fd = pty.OpenSlave();
  ASSERT_GE(fd, 0);
  termios after{};
  ASSERT_EQ(tcgetattr(fd, &after), 0);
  pty.CloseSlave();
  EXPECT_EQ(cfgetospeed(&after), static_cast<speed_t>(B2400));
  const tcflag_t framing = CSIZE | PARENB | PARODD | CSTOPB;
  EXPECT_EQ(after.c_cflag & framing, before.c_cflag & framing);
  EXPECT_NE(after.c_oflag & OPOST, 0u);  // put back as the BBS had it
  EXPECT_EQ(after.c_cflag & HUPCL, 0u);  // but closing never hangs up
}

TEST(TtyLineTest, HungUpPeerEndsSendingAtOnce) {
  Pty pty;
  ASSERT_FALSE(pty.slave().empty());
  ScopedEnv com1("DOSCOM1", pty.slave());
  auto [error, line] = dos::OpenComPort(1, dos::FlowControl::kNone);
  ASSERT_EQ(error, 0);
  ASSERT_TRUE(line->Send("hello"));
  pty.CloseMaster();

  Clock::time_point start = Clock::now();
  EXPECT_FALSE(line->Send(std::string(100000, 'x')));
  EXPECT_FALSE(line->CarrierPresent());
  EXPECT_FALSE(line->Send("more"));
  line->Close();
  EXPECT_LT(MillisecondsSince(start), 1000);
}

TEST(TtyLineTest, StalledReaderDoesNotHoldTheRun) {
  Pty pty;  // nobody ever reads the master side
  ASSERT_FALSE(pty.slave().empty());
  ScopedEnv com1("DOSCOM1", pty.slave());
  auto [error, line] = dos::OpenComPort(1, dos::FlowControl::kNone);
  ASSERT_EQ(error, 0);

  Clock::time_point start = Clock::now();
  EXPECT_FALSE(line->Send(std::string(4 << 20, 'x')));
  EXPECT_FALSE(line->Send("later text is not even tried"));
  line->Close();  // queued bytes are discarded, not waited for
  long long elapsed = MillisecondsSince(start);
  EXPECT_GE(elapsed, dos::kSendStallTimeoutMs - 100);
  EXPECT_LT(elapsed, kGiveUpLimitMs);
}

TEST(TtyLineTest, MissingDeviceReportsItsError) {
  ScopedEnv com4("DOSCOM4", "/dev/no-such-serial-device");
  auto result = dos::OpenComPort(4, dos::FlowControl::kNone);
  EXPECT_EQ(result.error, 2);
  EXPECT_FALSE(result.line);
}

TEST(TtyLineTest, LineIsNotInheritedByChildren) {
  Pty pty;
  ASSERT_FALSE(pty.slave().empty());
  ScopedEnv com1("DOSCOM1", pty.slave());
  auto [error, line] = dos::OpenComPort(1, dos::FlowControl::kNone);
  ASSERT_EQ(error, 0);
  TempDir dir;
  const testing_support::CaughtRun listed =
      testing_support::RunCatching({}, {"/bin/sh", "-c", "ls -l /proc/$$/fd"}, dir / "fds");
  ASSERT_EQ(listed.exit_code, 0);
  const std::string& fds = listed.output;
  EXPECT_EQ(fds.find(pty.slave()), std::string::npos) << fds;
}

TEST(SocketLineTest, BytesArriveUnchanged) {
  LoopbackListener listener;
  ASSERT_NE(listener.port(), 0);
  ScopedEnv com2("DOSCOM2", listener.Target());
  auto [error, line] = dos::OpenComPort(2, dos::FlowControl::kBoth);
  ASSERT_EQ(error, 0);
  int peer = listener.Accept();
  ASSERT_GE(peer, 0);
  EXPECT_TRUE(line->CarrierPresent());
  EXPECT_EQ(line->LineRate(), 0u);

  ASSERT_EQ(write(peer, "typed ahead", 11), 11);
  const std::string bytes = AwkwardBytes();
  EXPECT_TRUE(line->Send(bytes));
  EXPECT_EQ(ReadExactly(peer, bytes.size()), bytes);
  line->Purge();
  EXPECT_TRUE(line->CarrierPresent());  // the caller's typing is no hang-up
  line->Close();
  EXPECT_EQ(ReadExactly(peer, 1), "");  // closing ends the connection
}

TEST(SocketLineTest, PeerThatHangsUpEndsSendingAtOnce) {
  LoopbackListener listener;
  ScopedEnv com2("DOSCOM2", listener.Target());
  auto [error, line] = dos::OpenComPort(2, dos::FlowControl::kNone);
  ASSERT_EQ(error, 0);
  ASSERT_GE(listener.Accept(), 0);
  ASSERT_TRUE(line->Send("status screen"));
  listener.CloseAccepted();

  Clock::time_point start = Clock::now();
  // The hang-up reaches us a moment later; from then on the carrier is gone for good.
  while (line->CarrierPresent() && MillisecondsSince(start) < 2000) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_FALSE(line->CarrierPresent());
  EXPECT_FALSE(line->Send(std::string(100000, 'x')));
  EXPECT_LT(MillisecondsSince(start), 1000);
}

TEST(SocketLineTest, StalledReaderDoesNotHoldTheRun) {
  LoopbackListener listener;
  ScopedEnv com2("DOSCOM2", listener.Target());
  auto [error, line] = dos::OpenComPort(2, dos::FlowControl::kNone);
  ASSERT_EQ(error, 0);
  ASSERT_GE(listener.Accept(), 0);  // accepted, never read

  Clock::time_point start = Clock::now();
  EXPECT_FALSE(line->Send(std::string(64 << 20, 'x')));
  EXPECT_LT(MillisecondsSince(start), kGiveUpLimitMs);
  EXPECT_FALSE(line->CarrierPresent());
}

TEST(SocketLineTest, TargetsThatCannotConnect) {
  int free_port = 0;
  {
    LoopbackListener gone;
    free_port = gone.port();
  }
  struct Case {
    std::string target;
    int error;
  };
  const Case cases[] = {
      {"tcp:127.0.0.1:" + std::to_string(free_port), 21},  // nobody listens: not ready
      {"tcp:127.0.0.1", 3},
      {"tcp::23", 3},
      {"tcp:no-such-host.invalid:23", 3},
  };
  for (const Case& c : cases) ExpectNoLine(c.target, c.error);
}

// A board hands the door its caller as an open descriptor: "fd:N" in DOSCOMn.

// BoardLines: a caller on a socket and one on a pseudo-terminal, each as the board holds it
// (board_side) and as the caller holds it (caller_side).
class BoardLines {
 public:
  struct Ends {
    const char* kind;
    int board_side;
    int caller_side;
  };

  explicit BoardLines(bool close_on_exec) {
    if (socketpair(AF_UNIX, SOCK_STREAM | (close_on_exec ? SOCK_CLOEXEC : 0), 0, pair_) != 0) {
      pair_[0] = pair_[1] = -1;
    }
    tty_ = pty_.OpenSlave(close_on_exec);
  }
  BoardLines(const BoardLines&) = delete;
  BoardLines& operator=(const BoardLines&) = delete;
  ~BoardLines() {
    for (int fd : pair_) {
      if (fd >= 0) close(fd);
    }
  }

  bool ok() const { return pair_[0] >= 0 && tty_ >= 0; }
  Ends socket() const { return {"socket", pair_[0], pair_[1]}; }
  Ends tty() const { return {"tty", tty_, pty_.master()}; }

  // The caller hangs up.
  void HangUpSocket() {
    close(pair_[1]);
    pair_[1] = -1;
  }
  void HangUpTty() { pty_.CloseMaster(); }

 private:
  int pair_[2] = {-1, -1};
  Pty pty_;
  int tty_ = -1;
};

TEST(InheritedLineTest, SocketAndTtyFollowTheirKindsRules) {
  // Opened without close-on-exec, as the board passes them on.
  BoardLines lines(/*close_on_exec=*/false);
  ASSERT_TRUE(lines.ok());
  for (const BoardLines::Ends& c : {lines.socket(), lines.tty()}) {
    SCOPED_TRACE(c.kind);
    ScopedEnv com1("DOSCOM1", "fd:" + std::to_string(c.board_side));
    auto [error, line] = dos::OpenComPort(1, dos::FlowControl::kNone);
    ASSERT_EQ(error, 0);
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->CarrierPresent());
    const std::string bytes = AwkwardBytes();
    EXPECT_TRUE(line->Send(bytes));
    EXPECT_EQ(ReadExactly(c.caller_side, bytes.size()), bytes);
    line->Close();
    // Closing the line leaves the call up: the board's descriptor still reaches the caller,
    // and its flags are as the board set them.
    EXPECT_EQ(fcntl(c.board_side, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_EQ(fcntl(c.board_side, F_GETFD) & FD_CLOEXEC, 0);
    ASSERT_EQ(write(c.board_side, "still up", 8), 8);
    EXPECT_EQ(ReadExactly(c.caller_side, 8), "still up");
  }

  // The caller hangs up: the carrier is gone and sending stops at once.
  {
    ScopedEnv com1("DOSCOM1", "fd:" + std::to_string(lines.socket().board_side));
    auto [error, line] = dos::OpenComPort(1, dos::FlowControl::kNone);
    ASSERT_EQ(error, 0);
    lines.HangUpSocket();
    Clock::time_point start = Clock::now();
    EXPECT_FALSE(line->CarrierPresent());
    EXPECT_FALSE(line->Send(std::string(100000, 'x')));
    EXPECT_LT(MillisecondsSince(start), 1000);
  }
  {
    ScopedEnv com1("DOSCOM1", "fd:" + std::to_string(lines.tty().board_side));
    auto [error, line] = dos::OpenComPort(1, dos::FlowControl::kNone);
    ASSERT_EQ(error, 0);
    lines.HangUpTty();
    EXPECT_FALSE(line->Send(std::string(100000, 'x')));
    EXPECT_FALSE(line->CarrierPresent());
  }
}

TEST(InheritedLineTest, DescriptorsThatAreNoLine) {
  int pipe_ends[2];
  ASSERT_EQ(pipe2(pipe_ends, O_CLOEXEC), 0);
  int closed = dup(pipe_ends[0]);
  ASSERT_GE(closed, 0);
  close(closed);
  struct Case {
    std::string target;
    int error;
  };
  const Case cases[] = {
      {"fd:" + std::to_string(closed), 6},        // not open: invalid handle
      {"fd:" + std::to_string(pipe_ends[1]), 5},  // a pipe is neither socket nor tty
      {"fd:", 3},
      {"fd:-1", 3},
      {"fd:4x", 3},
      {"fd:99999999999", 3},
  };
  for (const Case& c : cases) ExpectNoLine(c.target, c.error);
  close(pipe_ends[0]);
  close(pipe_ends[1]);
}

// The child side of InheritedLineTest.ReachesTheCallerFromAChild: this test binary, run again
// with DOSCOM1=fd:N and SERIAL_TEST_CHILD set, greets the caller on the inherited line.
TEST(InheritedLineChild, GreetsTheCaller) {
  if (std::getenv("SERIAL_TEST_CHILD") == nullptr) GTEST_SKIP() << "runs as a child only";
  auto [error, line] = dos::OpenComPort(1, dos::FlowControl::kNone);
  ASSERT_EQ(error, 0);
  ASSERT_TRUE(line->Send("hello from the door\r\n"));
}

TEST(InheritedLineTest, ReachesTheCallerFromAChild) {
  BoardLines lines(/*close_on_exec=*/true);
  ASSERT_TRUE(lines.ok());
  for (const BoardLines::Ends& c : {lines.socket(), lines.tty()}) {
    SCOPED_TRACE(c.kind);
    // As a board does: the caller's descriptor is handed to the door at a number of its own.
    constexpr int kHandedOver = 7;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, c.board_side, kHandedOver);
    ScopedEnv com1("DOSCOM1", "fd:" + std::to_string(kHandedOver));
    ScopedEnv child("SERIAL_TEST_CHILD", "1");
    std::string self = "/proc/self/exe";
    std::string filter = "--gtest_filter=InheritedLineChild.GreetsTheCaller";
    char* argv[] = {self.data(), filter.data(), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string greeting = "hello from the door\r\n";
    EXPECT_EQ(ReadExactly(c.caller_side, greeting.size()), greeting);
  }
}

}  // namespace
