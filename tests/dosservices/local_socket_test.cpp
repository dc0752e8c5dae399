#include "dosservices/local_socket.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::WriteFile;

constexpr std::string_view kPing("zPING\0", 6);

// What the program behind the socket does with one caller.
enum class Listener {
  kAnswers,         // reads the request, answers, keeps the connection open
  kAnswersAndEnds,  // reads the request, answers without a NUL, hangs up
  kHangsUp,         // reads the request and hangs up without a word
  kSilent,          // reads the request and says nothing
};

// OneCaller: a stream socket at `path` that takes one caller in the background and does what
// `listener` says; `request` holds what the caller sent.
class OneCaller {
 public:
  OneCaller(const fs::path& path, Listener listener, std::string answer)
      : fd_(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.native().size());
    EXPECT_EQ(bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(fd_, 1), 0);
    thread_ = std::thread([this, listener, answer = std::move(answer)] {
      const int caller = accept(fd_, nullptr, nullptr);
      if (caller < 0) return;
      char buffer[64];
      const ssize_t got = recv(caller, buffer, sizeof buffer, 0);
      if (got > 0) request_.assign(buffer, static_cast<std::size_t>(got));
      if (listener == Listener::kAnswers || listener == Listener::kAnswersAndEnds) {
        EXPECT_EQ(send(caller, answer.data(), answer.size(), MSG_NOSIGNAL),
                  static_cast<ssize_t>(answer.size()));
      }
      if (listener == Listener::kAnswers || listener == Listener::kSilent) {
        // The caller ends the conversation: wait for its hang-up.
        char rest[16];
        while (recv(caller, rest, sizeof rest, 0) > 0) {
        }
      }
      close(caller);
    });
  }
  OneCaller(const OneCaller&) = delete;
  OneCaller& operator=(const OneCaller&) = delete;
  ~OneCaller() {
    shutdown(fd_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    close(fd_);
  }
  std::string request() {
    if (thread_.joinable()) thread_.join();
    return request_;
  }

 private:
  int fd_ = -1;
  std::string request_;
  std::thread thread_;
};

TEST(LocalSocketTest, OneQuestionOneAnswer) {
  struct Case {
    const char* what;
    Listener listener;
    std::string answer;  // what the listener sends
    std::optional<std::string> expected;
  };
  const Case cases[] = {
      {"an answer up to its NUL", Listener::kAnswers, std::string("PONG\0", 5), "PONG"},
      {"bytes after the NUL are not the answer", Listener::kAnswers,
       std::string("PONG\0more\0", 10), "PONG"},
      {"an answer ended by the hang-up", Listener::kAnswersAndEnds, "PONG\n", "PONG\n"},
      {"a hang-up without a word", Listener::kHangsUp, "", ""},
      // A daemon that is stuck gives no answer, in the time allowed.
      {"no answer in time", Listener::kSilent, "", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    OneCaller listener(dir / "clamd.sock", c.listener, c.answer);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(dos::AskLocalSocket(dir / "clamd.sock", kPing, 300), c.expected);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(listener.request(), std::string(kPing));
  }
}

TEST(LocalSocketTest, NothingToAskIsNoAnswer) {
  TempDir dir;
  WriteFile(dir / "plain", "not a socket");
  const struct {
    const char* what;
    fs::path path;
  } cases[] = {
      {"no such socket", dir / "none.sock"},
      {"a plain file", dir / "plain"},
      {"a directory", dir.path()},
      {"an empty path", fs::path()},
      {"a path too long for a socket address", dir / std::string(200, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(dos::AskLocalSocket(c.path, kPing, 300), std::nullopt);
  }
}

}  // namespace
