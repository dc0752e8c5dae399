// SyslogListener: a local log socket in a temporary directory that a program under test sends
// its system-log lines to (through DOSSYSLOG), so that a test can read them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

class SyslogListener {
 public:
  // Binds a datagram socket at `socket_path`.
  explicit SyslogListener(std::filesystem::path socket_path);
  SyslogListener(const SyslogListener&) = delete;
  SyslogListener& operator=(const SyslogListener&) = delete;
  ~SyslogListener();

  const std::filesystem::path& path() const { return path_; }

  // Lines: every datagram received so far (waiting up to `wait_ms` for the first one).
  std::vector<std::string> Lines(int wait_ms = 2000);

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

}  // namespace testing_support
