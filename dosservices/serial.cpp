// The caller line on the host: a tty device, a TCP connection as a virtual null-modem, or a
// socket or tty that the board handed over as an open descriptor.
#include "dosservices/serial.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <optional>
#include <utility>

#include "dosservices/doserror.h"
#include "dosservices/process.h"

namespace dos {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// While a send waits for the line, the carrier is looked at this often.
constexpr int kPollSliceMs = 100;
// How long Close lets queued bytes drain before it discards them.
constexpr milliseconds kCloseDrainTime{2000};
constexpr int kConnectTimeoutMs = 5000;

// DescriptorLine: the send loop shared by both kinds of line. A line that fails, stalls or
// loses its carrier is dead for good: nothing more is sent on it.
class DescriptorLine : public CallerLine {
 public:
  explicit DescriptorLine(int fd) : fd_(fd) {}
  DescriptorLine(const DescriptorLine&) = delete;
  DescriptorLine& operator=(const DescriptorLine&) = delete;

  bool Send(std::string_view bytes) override {
    if (!CarrierPresent()) return false;
    Clock::time_point deadline = Clock::now() + milliseconds(kSendStallTimeoutMs);
    while (!bytes.empty()) {
      ssize_t n = WriteSome(bytes);
      if (n > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(n));
        deadline = Clock::now() + milliseconds(kSendStallTimeoutMs);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
        dead_ = true;  // EIO (tty hung up), EPIPE, ECONNRESET and the like
        return false;
      }
      auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
      if (left <= 0) {
        dead_ = true;  // nobody takes our bytes: the run must not wait for the line
        return false;
      }
      pollfd p{fd_, POLLOUT, 0};
      poll(&p, 1, static_cast<int>(std::min<long long>(left, kPollSliceMs)));
      if (!CarrierPresent()) return false;
    }
    return true;
  }

 protected:
  virtual ssize_t WriteSome(std::string_view bytes) = 0;

  bool Usable() const { return fd_ >= 0 && !dead_; }
  void MarkDead() { dead_ = true; }
  bool Dead() const { return dead_; }

  // CloseDescriptor: closes the descriptor once.
  void CloseDescriptor() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

  int fd_ = -1;

 private:
  bool dead_ = false;
};

class TtyLine final : public DescriptorLine {
 public:
  TtyLine(int fd, std::optional<termios> saved) : DescriptorLine(fd), saved_(saved) {}
  ~TtyLine() override { Close(); }

  bool CarrierPresent() override {
    if (!Usable()) return false;
    int lines = 0;
    if (ioctl(fd_, TIOCMGET, &lines) == 0) {
      if ((lines & TIOCM_CD) == 0) MarkDead();
      return !Dead();
    }
    // No modem lines (a pseudo-terminal): a carrier unless the other side hung up.
    pollfd p{fd_, POLLOUT, 0};
    if (poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR)) != 0) MarkDead();
    return !Dead();
  }

  void Purge() override {
    if (fd_ >= 0) tcflush(fd_, TCIFLUSH);
  }

  unsigned long LineRate() override {
    termios t{};
    if (fd_ < 0 || tcgetattr(fd_, &t) != 0) return 0;
    return SpeedToBps(cfgetospeed(&t));
  }

  void Close() override {
    if (fd_ < 0) return;
    // close() of a tty waits until queued output has gone out, which may be never on a stalled
    // line: give it a short time to drain, then discard the rest.
    // Only a line that stays stalled is flushed: on a pseudo-terminal the flush would also throw
    // away what the far side has not read yet, the end of the run's last screen.
    bool drained = false;
    if (!Dead()) {
      Clock::time_point until = Clock::now() + kCloseDrainTime;
      int queued = 0;
      while (ioctl(fd_, TIOCOUTQ, &queued) == 0 && queued > 0 && Clock::now() < until) {
        usleep(20'000);
      }
      drained = queued == 0;
    }
    if (!drained) tcflush(fd_, TCOFLUSH);
    if (saved_) {
      // The settings go back as they were, except that the hang-up on close stays off so the
      // call survives our close.
      saved_->c_cflag &= ~static_cast<tcflag_t>(HUPCL);
      tcsetattr(fd_, TCSANOW, &*saved_);
    }
    CloseDescriptor();
  }

  static unsigned long SpeedToBps(speed_t speed) {
    static constexpr std::array<std::pair<speed_t, unsigned long>, 31> kRates = {{
        {B0, 0},
        {B50, 50},
        {B75, 75},
        {B110, 110},
        {B134, 134},
        {B150, 150},
        {B200, 200},
        {B300, 300},
        {B600, 600},
        {B1200, 1200},
        {B1800, 1800},
        {B2400, 2400},
        {B4800, 4800},
        {B9600, 9600},
        {B19200, 19200},
        {B38400, 38400},
        {B57600, 57600},
        {B115200, 115200},
        {B230400, 230400},
        {B460800, 460800},
        {B500000, 500000},
        {B576000, 576000},
        {B921600, 921600},
        {B1000000, 1000000},
        {B1152000, 1152000},
        {B1500000, 1500000},
        {B2000000, 2000000},
        {B2500000, 2500000},
        {B3000000, 3000000},
        {B3500000, 3500000},
        {B4000000, 4000000},
    }};
    for (const auto& [code, bps] : kRates) {
      if (code == speed) return bps;
    }
    return 0;
  }

 private:
  ssize_t WriteSome(std::string_view bytes) override {
    return write(fd_, bytes.data(), bytes.size());
  }

  std::optional<termios> saved_;
};

class SocketLine final : public DescriptorLine {
 public:
  explicit SocketLine(int fd) : DescriptorLine(fd) {}
  ~SocketLine() override { Close(); }

  bool CarrierPresent() override {
    if (!Usable()) return false;
    pollfd p{fd_, POLLRDHUP, 0};
    if (poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0) MarkDead();
    return !Dead();
  }

  void Purge() override {
    if (fd_ < 0) return;
    // Bounded, so a caller who keeps typing cannot hold the run here.
    std::array<char, 4096> sink{};
    for (int round = 0; round < 256; ++round) {
      ssize_t n = recv(fd_, sink.data(), sink.size(), MSG_DONTWAIT);
      if (n > 0) continue;
      if (n < 0 && errno == EINTR) continue;
      if (n == 0) MarkDead();
      break;
    }
  }

  unsigned long LineRate() override { return 0; }

  void Close() override { CloseDescriptor(); }

 private:
  ssize_t WriteSome(std::string_view bytes) override {
    return send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  }
};

OpenLineResult OpenTty(const std::string& device, FlowControl flow) {
  int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {ErrnoToDos(errno), nullptr};
  std::optional<termios> saved;
  termios t{};
  if (tcgetattr(fd, &t) == 0) {
    saved = t;
    // Speed, character size, parity and stop bits stay as the BBS set them.
    t.c_cflag &= ~static_cast<tcflag_t>(HUPCL | CRTSCTS);
    t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
    if (flow == FlowControl::kXonXoff || flow == FlowControl::kBoth) t.c_iflag |= IXON | IXOFF;
    if (flow == FlowControl::kRtsCts || flow == FlowControl::kBoth) t.c_cflag |= CRTSCTS;
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);  // bytes go out unchanged (no LF to CR LF)
    tcsetattr(fd, TCSANOW, &t);
  }
  return {kOk, std::make_unique<TtyLine>(fd, saved)};
}

// ConnectWithTimeout: a non-blocking connect that gives up after the timeout; errno on failure.
bool ConnectWithTimeout(int fd, const sockaddr* address, socklen_t length) {
  if (connect(fd, address, length) == 0) return true;
  if (errno != EINPROGRESS && errno != EINTR) return false;
  pollfd p{fd, POLLOUT, 0};
  int ready = poll(&p, 1, kConnectTimeoutMs);
  if (ready <= 0) {
    errno = ready == 0 ? ETIMEDOUT : errno;
    return false;
  }
  int error = 0;
  socklen_t error_length = sizeof error;
  getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &error_length);
  errno = error;
  return error == 0;
}

OpenLineResult OpenTcp(std::string_view target) {
  std::size_t colon = target.rfind(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == target.size()) {
    return {kPathNotFound, nullptr};
  }
  std::string host(target.substr(0, colon));
  std::string port(target.substr(colon + 1));
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);  // [::1]
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) {
    return {kPathNotFound, nullptr};
  }
  std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> addresses(found, freeaddrinfo);
  for (addrinfo* a = addresses.get(); a != nullptr; a = a->ai_next) {
    int fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) continue;
    if (ConnectWithTimeout(fd, a->ai_addr, a->ai_addrlen)) {
      int on = 1;  // screen updates are small writes the caller should see at once
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      return {kOk, std::make_unique<SocketLine>(fd)};
    }
    close(fd);
  }
  return {kDriveNotReady, nullptr};
}

// OpenInherited: the caller line on descriptor N that the board handed over ("fd:N"). The
// descriptor itself is left as the board gave it (open, flags unchanged), so that a program the
// door runs in turn, such as the GIF tester, reaches the caller through it too; the line works
// on its own close-on-exec copy, and closing that leaves the call up.
OpenLineResult OpenInherited(std::string_view number, FlowControl flow) {
  int inherited = -1;
  const auto [end, failure] =
      std::from_chars(number.data(), number.data() + number.size(), inherited);
  if (failure != std::errc() || end != number.data() + number.size() || inherited < 0) {
    return {kPathNotFound, nullptr};
  }
  struct stat info {};
  if (fstat(inherited, &info) != 0) return {kInvalidHandle, nullptr};
  if (S_ISSOCK(info.st_mode)) {
    // Sends are non-blocking per call (MSG_DONTWAIT), so the board's file flags stay untouched.
    int fd = fcntl(inherited, F_DUPFD_CLOEXEC, 3);
    if (fd < 0) return {ErrnoToDos(errno), nullptr};
    return {kOk, std::make_unique<SocketLine>(fd)};
  }
  if (isatty(inherited) == 1) {
    // The tty is opened afresh through the descriptor, so that its non-blocking mode is ours
    // alone; speed and framing are kept, and closing it does not hang up.
    return OpenTty("/proc/self/fd/" + std::to_string(inherited), flow);
  }
  return {kAccessDenied, nullptr};  // a pipe or a plain file is no caller line
}

}  // namespace

std::string ComPortTarget(int com_number) {
  if (com_number < 1 || com_number > 4) return {};
  std::string number = std::to_string(com_number);
  std::optional<std::string> configured = GetEnv("DOSCOM" + number);
  if (configured && !configured->empty()) return *configured;
  return "/dev/ttyS" + std::to_string(com_number - 1);
}

int ComNumberForUartBase(int base_address) {
  switch (base_address) {
    case 0x3F8:
      return 1;
    case 0x2F8:
      return 2;
    case 0x3E8:
      return 3;
    case 0x2E8:
      return 4;
    default:
      return 0;
  }
}

OpenLineResult OpenComPort(int com_number, FlowControl flow) {
  std::string target = ComPortTarget(com_number);
  if (target.empty()) return {kPathNotFound, nullptr};
  constexpr std::string_view kTcpPrefix = "tcp:";
  if (target.starts_with(kTcpPrefix)) {
    return OpenTcp(std::string_view(target).substr(kTcpPrefix.size()));
  }
  constexpr std::string_view kFdPrefix = "fd:";
  if (target.starts_with(kFdPrefix)) {
    return OpenInherited(std::string_view(target).substr(kFdPrefix.size()), flow);
  }
  return OpenTty(target, flow);
}

}  // namespace dos
