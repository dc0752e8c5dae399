// The caller line of a run: a real pseudo-terminal and a loopback socket stand in for the
// caller's modem (COM2 through DOSCOM2), and sift runs as a process on a board built here.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "dosservices/serial.h"
#include "support/loopback.h"
#include "support/pty.h"
#include "support/receiver.h"
#include "support/sift_board.h"
#include "support/testenv.h"

namespace {

using sift_test::SiftBoard;
using testing_support::LoopbackListener;
using testing_support::Pty;
using testing_support::Receiver;
using testing_support::ScopedEnv;

// A board whose PCBOARD.DAT names COM2 at 2F8 on IRQ 3.
void UseCom2(const SiftBoard& board) {
  board.WritePcboardDat({{52, "COM2"}, {158, "3"}, {159, "2F8"}});
}

struct SocketCall {
  sift_test::SiftResult result;
  std::string caller;  // what reached the caller
};

// RunWithSocketCaller: runs sift on the board with a caller on a loopback socket as COM2 who
// takes what arrives and, when `hang_up_after` is not 0, hangs up after that many bytes.
SocketCall RunWithSocketCaller(const SiftBoard& board, std::size_t hang_up_after = 0) {
  LoopbackListener listener;
  EXPECT_NE(listener.port(), 0);
  ScopedEnv com2("DOSCOM2", listener.Target());
  listener.AcceptInBackground();
  SocketCall call;
  std::thread run([&] { call.result = board.Run(board.StandardArgs()); });
  Receiver receiver(listener.WaitForConnection(), hang_up_after);
  run.join();
  receiver.Stop();
  call.caller = receiver.bytes();
  return call;
}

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
  SiftBoard board;
  UseCom2(board);
  const SocketCall call = RunWithSocketCaller(board);
  EXPECT_EQ(call.result.exit_code, 0);
  EXPECT_EQ(board.ErrorLog(), "");
  ExpectCallerGotTheConsoleBytes(call.caller, call.result.console);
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
  SiftBoard board;
  UseCom2(board);
  const SocketCall call = RunWithSocketCaller(board, /*hang_up_after=*/100);
  EXPECT_GE(call.caller.size(), 100u);
  const sift_test::SiftResult& result = call.result;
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
