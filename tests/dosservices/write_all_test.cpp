// Writing every byte to a descriptor: files, a full disk, a pipe that stalls, a bad descriptor.
#include "dosservices/write_all.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "dosservices/doserror.h"
#include "support/testenv.h"

namespace {

using testing_support::ReadFile;
using testing_support::TempDir;

TEST(WriteAll, FilesAndDevices) {
  TempDir dir;
  // More than a pipe or a single write of some file systems takes at once.
  const std::string big(1 << 20, 'x');
  const struct {
    const char* name;
    std::string path;  // empty: a descriptor that is not open
    std::string bytes;
    int error;
  } cases[] = {
      {"a file takes all of it", (dir / "OUT").string(), big, dos::kOk},
      {"nothing to write", (dir / "EMPTY").string(), "", dos::kOk},
      {"binary bytes", (dir / "BIN").string(), std::string("\0\xFF\r\n\x1A", 5), dos::kOk},
      {"a full device", "/dev/full", "abc", dos::kDiskFull},
      {"no open descriptor", "", "abc", dos::kInvalidHandle},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int fd =
        c.path.empty() ? -1 : open(c.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_TRUE(c.path.empty() || fd >= 0);
    EXPECT_EQ(dos::WriteAll(fd, c.bytes), c.error);
    if (fd >= 0) close(fd);
    if (c.error == dos::kOk) {
      EXPECT_EQ(ReadFile(c.path), c.bytes);
    }
  }
}

// A non-blocking pipe takes a few pages at a time: with a wait the rest follows as the reader
// drains it; without one a full pipe is an error.
TEST(WriteAll, NonBlockingPipe) {
  const std::string bytes(1 << 20, 'p');
  for (const int wait_ms : {0, 5000}) {
    SCOPED_TRACE(wait_ms);
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    ASSERT_EQ(fcntl(ends[1], F_SETFL, O_NONBLOCK), 0);
    std::string received;
    std::thread reader;
    if (wait_ms > 0) {
      reader = std::thread([&] {
        char buffer[65536];
        for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) received.append(buffer, n);
      });
    }
    const int error = dos::WriteAll(ends[1], bytes, wait_ms);
    close(ends[1]);
    if (reader.joinable()) reader.join();
    close(ends[0]);
    if (wait_ms > 0) {
      EXPECT_EQ(error, dos::kOk);
      EXPECT_EQ(received, bytes);
    } else {
      EXPECT_NE(error, dos::kOk);
    }
  }
}

}  // namespace
