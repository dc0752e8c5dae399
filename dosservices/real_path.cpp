#include "dosservices/real_path.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

namespace dos {

namespace fs = std::filesystem;

namespace {

// The path the kernel gives a descriptor of the file: nothing when it cannot say (no /proc, a
// file removed meanwhile, a path too long to name).
std::optional<fs::path> NamedByKernel(int fd) {
  std::array<char, 32> link{};
  std::snprintf(link.data(), link.size(), "/proc/self/fd/%d", fd);
  std::array<char, PATH_MAX> target{};
  const ssize_t length = ::readlink(link.data(), target.data(), target.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= target.size()) return std::nullopt;
  const std::string_view named(target.data(), static_cast<std::size_t>(length));
  if (named.front() != '/' || named.ends_with(" (deleted)")) return std::nullopt;
  return fs::path(named);
}

}  // namespace

fs::path RealPath(const fs::path& path, std::error_code& ec) {
  ec.clear();
  // Opening the file finds it as realpath(3) would, with the same errors; the kernel then names
  // it in one more call, where realpath(3) reads every directory on the way as a possible link.
  const int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
  if (fd < 0) {
    ec.assign(errno, std::generic_category());
    return {};
  }
  std::optional<fs::path> named = NamedByKernel(fd);
  ::close(fd);
  if (named) return *std::move(named);
  const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr),
                                                         &std::free);
  if (!real) {
    ec.assign(errno, std::generic_category());
    return {};
  }
  return fs::path(real.get());
}

fs::path WeaklyRealPath(const fs::path& path, std::error_code& ec) {
  fs::path real = RealPath(path, ec);
  if (!ec) return real;
  // Not there (or not reachable) as a whole: the standard library's walk finds the head that is.
  return fs::weakly_canonical(path, ec);
}

}  // namespace dos
