#include "dosservices/real_path.h"

#include <cerrno>
#include <cstdlib>
#include <memory>

namespace dos {

namespace fs = std::filesystem;

fs::path RealPath(const fs::path& path, std::error_code& ec) {
  ec.clear();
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
