/*
 * Tests the syslog line. SyslogDatagram builds "<priority>stamp tag[pid]: text" with control bytes
 * blanked. WriteSyslogLine sends one such line to the socket named by DOSSYSLOG and reports
 * whether it got there.
 */
#include "dosservices/syslog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/syslog_listener.h"
#include "support/testenv.h"

namespace {

using testing_support::ScopedEnv;
using testing_support::SyslogListener;
using testing_support::TempDir;

TEST(SyslogTest, DatagramFormAndBlankedControlCharacters) {
  struct Case {
    dos::LogPriority priority;
    std::string stamp;
    std::string text;
    std::string datagram;
  };
  // 11, 13 and 14 are the user facility (8) plus the error, notice and info severities; an empty
  // stamp drops both the stamp and its space.
  const Case cases[] = {
      {dos::LogPriority::kError, "Dec 16 12:00:01", "upload X: error 0",
       "<11>Dec 16 12:00:01 sift[42]: upload X: error 0"},
      {dos::LogPriority::kNotice, "", "failed", "<13>sift[42]: failed"},
      {dos::LogPriority::kInfo, "", "passed", "<14>sift[42]: passed"},
      // An uploaded name with line ends, escape and DEL cannot start a log line of its own.
      {dos::LogPriority::kInfo, "", std::string("A\r\nsift[1]: B\x1b[2J\x7f\x00Z\xff", 21),
       std::string("<14>sift[42]: A  sift[1]: B [2J  Z\xff", 35)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.datagram);
    // The pid is fixed at 42 so each datagram can be compared whole.
    EXPECT_EQ(dos::SyslogDatagram("sift", c.priority, c.stamp, 42, c.text), c.datagram);
  }
}

TEST(SyslogTest, OneLineReachesTheLogSocket) {
  TempDir dir;
  SyslogListener listener(dir / "log.sock");
  ScopedEnv socket("DOSSYSLOG", listener.path().string());
  ASSERT_TRUE(
      dos::WriteSyslogLine("sift", dos::LogPriority::kError, "upload C:\\UP\\X.ZIP: error"));
  const std::vector<std::string> lines = listener.Lines();
  ASSERT_EQ(lines.size(), 1u);
  // The real line carries this process's id and its own priority form, so only its start and end
  // are checked.
  EXPECT_TRUE(lines[0].starts_with("<11>")) << lines[0];
  EXPECT_TRUE(
      lines[0].ends_with(" sift[" + std::to_string(getpid()) + "]: upload C:\\UP\\X.ZIP: error"))
      << lines[0];

  // Without a listener the line is lost, quietly.
  ScopedEnv missing("DOSSYSLOG", (dir / "none.sock").string());
  EXPECT_FALSE(dos::WriteSyslogLine("sift", dos::LogPriority::kInfo, "lost"));
}

}  // namespace
