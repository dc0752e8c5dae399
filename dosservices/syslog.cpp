/*
 * Formats one syslog line and sends it as a single Unix datagram. WriteSyslogLine takes the socket
 * path from DOSSYSLOG or /dev/log, builds the bytes through SyslogDatagram with a local time stamp
 * and the process id, and sends them from a fresh socket that Socket closes when the call returns.
 * A failure at any step returns false, with no retry.
 */
#include "dosservices/syslog.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <ctime>
#include <optional>

#include "dosservices/control_characters.h"
#include "dosservices/process.h"

namespace dos {

namespace {

// The number in angle brackets is facility times 8 plus severity, so kError gives <11> and kInfo
// gives <14>.
constexpr int kFacilityUser = 1;

// kInfo leaves the switch and reaches the final return of 6, as would any value outside the enum.
int Severity(LogPriority priority) {
  switch (priority) {
    case LogPriority::kError:
      return 3;
    case LogPriority::kWarning:
      return 4;
    case LogPriority::kNotice:
      return 5;
    case LogPriority::kInfo:
      break;
  }
  return 6;
}

// The classic time stamp, "Dec  6 09:05:01", in local time.
std::string Stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  // strftime returns 0 when the text does not fit. The empty stamp then makes SyslogDatagram leave
  // the stamp out.
  return std::strftime(text, sizeof text, "%b %e %H:%M:%S", &local) > 0 ? std::string(text)
                                                                        : std::string();
}

class Socket {
 public:
  // The socket is non-blocking and close-on-exec. A failed socket() leaves fd_ negative, which
  // WriteSyslogLine checks and the destructor skips.
  Socket() : fd_(socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_ = -1;
};

}  // namespace

std::string SyslogDatagram(std::string_view ident, LogPriority priority, std::string_view stamp,
                           int pid, std::string_view text) {
  std::string out = "<" + std::to_string(kFacilityUser * 8 + Severity(priority)) + ">";
  if (!stamp.empty()) {
    out += stamp;
    out += ' ';
  }
  out += ident;
  out += "[" + std::to_string(pid) + "]: ";
  out += BlankControlCharacters(text);
  return out;
}

bool WriteSyslogLine(std::string_view ident, LogPriority priority, std::string_view text) {
  const std::optional<std::string> configured = GetEnv("DOSSYSLOG");
  // An empty DOSSYSLOG counts as unset.
  const std::string path = configured && !configured->empty() ? *configured : "/dev/log";
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The zero-filled address supplies the terminating NUL, so a path that would fill sun_path
  // completely is refused.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.data(), path.size());

  Socket socket;
  if (socket.get() < 0) return false;
  const std::string datagram = SyslogDatagram(ident, priority, Stamp(), getpid(), text);
  // One datagram is one line; a full queue drops it instead of stalling the BBS node.
  return sendto(socket.get(), datagram.data(), datagram.size(), MSG_NOSIGNAL,
                reinterpret_cast<const sockaddr*>(&address),
                sizeof address) == static_cast<ssize_t>(datagram.size());
}

}  // namespace dos
