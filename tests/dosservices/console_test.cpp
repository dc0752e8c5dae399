/*
 * Tests the console layer: the CP437-to-UTF-8 table, when ConsoleWrite translates, where
 * LocalTerminalWrite sends its text, and how ReadConsoleLine splits input. ScopedRedirect points a
 * standard descriptor at another descriptor for one scope, and CaptureStdout builds on it to
 * collect standard output in a temporary file. The translation choice depends on DOSCONSOLE and,
 * when that is unset, on whether output is a terminal and on the locale, so each case sets these
 * through ScopedEnv before the calls.
 */
#include "dosservices/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <string>

#include "support/pty.h"
#include "support/testenv.h"

namespace {

using testing_support::Pty;
using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

// ScopedRedirect: points one of our standard descriptors at another descriptor for a while.
class ScopedRedirect {
 public:
  // dup keeps a copy of the current target so the destructor can put it back; dup2 then makes
  // target_fd refer to source_fd's file.
  ScopedRedirect(int target_fd, int source_fd) : target_(target_fd), saved_(dup(target_fd)) {
    dup2(source_fd, target_fd);
  }
  ScopedRedirect(const ScopedRedirect&) = delete;
  ScopedRedirect& operator=(const ScopedRedirect&) = delete;
  // Putting the saved copy back and closing it leaves source_fd open and still the caller's to
  // close.
  ~ScopedRedirect() {
    dup2(saved_, target_);
    close(saved_);
  }

 private:
  int target_;
  int saved_;
};

// CaptureStdout: what fn writes to standard output, caught in a file.
template <typename Fn>
std::string CaptureStdout(Fn fn) {
  TempDir dir;
  int fd = open((dir / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  {
    ScopedRedirect redirect(STDOUT_FILENO, fd);
    fn();
  }
  // The redirect has already ended with its scope, so standard output is back in place before the
  // file is closed and read.
  close(fd);
  return ReadFile(dir / "out");
}

TEST(Cp437ToUtf8Test, SpotChecks) {
  struct Case {
    std::string cp437;
    std::string utf8;
  };
  const Case cases[] = {
      {"\xB3", "\u2502"},                      // box drawing, light vertical
      {"\xC9\xCD\xBB", "\u2554\u2550\u2557"},  // double frame top
      {"\xE1", "\u00DF"},                      // sharp s (also used as beta)
      {"\xFF", "\u00A0"},                      // no-break space
      {"\x80\x9A\x9E", "\u00C7\u00DC\u20A7"},
      {"\xB0\xDB\xFE", "\u2591\u2588\u25A0"},
      {"\xF9\xFA", "\u2219\u00B7"},
      {std::string("A\0\x1B[1m\x7F", 6), std::string("A\0\x1B[1m\x7F", 6)},  // below 128 kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cp437);
    EXPECT_EQ(dos::Cp437ToUtf8(c.cp437), c.utf8);
  }
}

TEST(Cp437ToUtf8Test, EveryHighByteIsADistinctNonAsciiCharacter) {
  // A slip in the table (a repeated or missing entry) shows up as a duplicate here.
  std::set<std::string> seen;
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    std::string utf8 = dos::Cp437ToUtf8(std::string(1, static_cast<char>(byte)));
    SCOPED_TRACE(byte);
    // Every byte from 0x80 up must become at least two UTF-8 bytes, that is, a non-ASCII
    // character.
    ASSERT_GE(utf8.size(), 2u);
    // insert reports false in second on a repeat, marking two bytes that map to the same
    // character.
    EXPECT_TRUE(seen.insert(utf8).second);
  }
}

TEST(ConsoleWriteTest, DosconsoleChoosesRawOrUtf8) {
  const std::string text = "\x1B[2J\xB3 ok\xFF\r\n";
  struct Case {
    std::optional<std::string> dosconsole;
    bool translated;
  };
  const Case cases[] = {
      {"utf8", true},        {"UTF-8", true},
      {"raw", false},        {"something", false},  // an unknown value keeps the default: raw
      {std::nullopt, false},  // unset, and standard output here is a file, not a terminal
  };
  // The locale stays UTF-8 throughout, so any raw result here comes from DOSCONSOLE or from output
  // being a file.
  ScopedEnv locale("LC_ALL", "C.UTF-8");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dosconsole.value_or("(unset)"));
    ScopedEnv env("DOSCONSOLE", c.dosconsole);
    bool decided = true;
    std::string out = CaptureStdout([&] {
      decided = dos::ConsoleTranslatesToUtf8();
      dos::ConsoleWrite(text);
    });
    EXPECT_EQ(decided, c.translated);
    // Translated output must equal the conversion of the whole text, escape sequence and CR LF
    // included, since bytes below 128 map to themselves.
    EXPECT_EQ(out, c.translated ? dos::Cp437ToUtf8(text) : text);
  }
}

TEST(ConsoleWriteTest, UnsetDosconsoleFollowsTerminalAndLocale) {
  Pty pty;
  // The pty slave acts as a standard output that is a terminal, the case in which an unset
  // DOSCONSOLE defers to the locale.
  const int slave = pty.OpenSlave();
  ASSERT_GE(slave, 0);
  ScopedEnv env("DOSCONSOLE", std::nullopt);
  struct Case {
    const char* locale;
    bool translated;
  };
  const Case cases[] = {{"C.UTF-8", true}, {"C", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    ScopedEnv locale("LC_ALL", c.locale);
    bool decided = false;
    {
      ScopedRedirect redirect(STDOUT_FILENO, slave);
      decided = dos::ConsoleTranslatesToUtf8();
      dos::ConsoleWrite("\xB3");
    }
    EXPECT_EQ(decided, c.translated);
    const std::string expected = c.translated ? "\u2502" : "\xB3";
    // ReadExactly takes just the expected bytes: three for U+2502 in UTF-8, one for the raw 0xB3.
    EXPECT_EQ(pty.ReadExactly(expected.size()), expected);
  }
}

TEST(LocalTerminalWriteTest, NeverReachesStandardOutput) {
  ScopedEnv env("DOSCONSOLE", "raw");
  TempDir dir;
  int err_fd = open((dir / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  std::string out;
  {
    ScopedRedirect redirect(STDERR_FILENO, err_fd);
    // Even with DOSCONSOLE set to raw, the line must not reach standard output.
    out = CaptureStdout([] { dos::LocalTerminalWrite("exit code line\r\n"); });
  }
  close(err_fd);
  EXPECT_EQ(out, "");
  int tty = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
  // With a controlling terminal there is nothing here to read back, so standard error is checked
  // only when none opens.
  if (tty >= 0) {
    close(tty);
  } else {
    EXPECT_EQ(ReadFile(dir / "err"), "exit code line\r\n");  // no terminal: standard error
  }
}

TEST(ReadConsoleLineTest, LinesWithoutTheirEnds) {
  TempDir dir;
  // The length of 16 keeps the NUL in "la\0st"; the input mixes a CR LF end, a bare LF end and an
  // empty line.
  WriteFile(dir / "in", std::string("one\r\ntw\xFFo\n\nla\0st", 16));
  int fd = open((dir / "in").c_str(), O_RDONLY | O_CLOEXEC);
  ScopedRedirect redirect(STDIN_FILENO, fd);
  EXPECT_EQ(dos::ReadConsoleLine(), "one");
  EXPECT_EQ(dos::ReadConsoleLine(), "tw\xFFo");
  EXPECT_EQ(dos::ReadConsoleLine(), "");
  EXPECT_EQ(dos::ReadConsoleLine(), std::string("la\0st", 5));  // last line without a line end
  // At end of input the result is nullopt, unlike the empty string returned for an empty line.
  EXPECT_EQ(dos::ReadConsoleLine(), std::nullopt);
  close(fd);
}

}  // namespace
