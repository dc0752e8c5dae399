#include "dosservices/tool_report_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dosservices/staging_dir.h"

namespace dos {
namespace {

constexpr std::string_view kReportPrefix = "sift-report-";

}  // namespace

ToolReportFile::~ToolReportFile() {
  if (path_.empty()) return;
  ::close(fd_);
  ::unlink(path_.c_str());
  ::unsetenv(std::string(kToolReportVariable).c_str());
}

bool ToolReportFile::Open() {
  if (!path_.empty()) return true;
  const char* tmp = std::getenv("TMPDIR");
  const std::string dir = (tmp != nullptr && *tmp != '\0') ? tmp : "/tmp";
  // The name holds the process id, so that the report file of a killed run goes with the next.
  RemoveLeftoverFiles(dir, kReportPrefix);
  std::string name =
      dir + "/" + std::string(kReportPrefix) + std::to_string(::getpid()) + "-XXXXXX";
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return false;
  if (::setenv(std::string(kToolReportVariable).c_str(), name.c_str(), 1) != 0) {
    ::close(fd);
    ::unlink(name.c_str());
    return false;
  }
  path_ = std::move(name);
  fd_ = fd;
  return true;
}

ToolReport ToolReportFile::Take() {
  if (path_.empty()) return {};
  std::string bytes;
  char buffer[4096];
  // A report is a few lines; more than 64 KiB is a tool gone astray, and is cut.
  while (bytes.size() < 64 * 1024) {
    const ssize_t n = ::pread(fd_, buffer, sizeof buffer, static_cast<off_t>(bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  if (::ftruncate(fd_, 0) != 0) {
    // Left as it is: the next Take reads these lines again, which only repeats them.
  }
  return ParseToolReport(bytes);
}

}  // namespace dos
