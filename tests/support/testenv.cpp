/*
 * A static initializer fixes the test environment once at program start. TempDir makes a uniquely
 * named directory and later wipes it. ScopedEnv and ScopedCwd undo their change in the destructor,
 * and the file functions read and write raw bytes.
 */
#include "support/testenv.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace testing_support {

namespace fs = std::filesystem;

namespace {

// The test programs' own environment (see testenv.h), set when the program starts.
[[maybe_unused]] const bool kTestEnvironment = [] {
  setenv("SIFT_SCAN_TEST_SIGNATURE_ONLY", "yes", 1);
  unsetenv("SIFT_TOOL_REPORT");
  return true;
}();

}  // namespace

TempDir::TempDir() {
  std::random_device seed;
  std::mt19937_64 gen(seed());
  // Each attempt draws a new 64-bit random name, and create_directory fails on one that already
  // exists. After 100 failed attempts the constructor throws.
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = fs::temp_directory_path() / ("sifttest-" + std::to_string(gen()));
    std::error_code ec;
    if (fs::create_directory(candidate, ec)) {
      // canonical stores the resolved path, with no symlinks left in it.
      path_ = fs::canonical(candidate);
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir() {
  std::error_code ec;
  // Read-only directories below would stop remove_all; give the owner write access back first.
  for (auto it = fs::recursive_directory_iterator(path_, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    // Symlinks are skipped because permissions follows them and would otherwise change whatever
    // they point to.
    if (!it->is_symlink(ec)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
  }
  fs::remove_all(path_, ec);
}

ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
  // old_ is recorded before the change, so the destructor can tell an unset variable (nullopt)
  // from an empty one.
  if (const char* old = std::getenv(name_.c_str())) old_ = old;
  if (value) {
    setenv(name_.c_str(), value->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

ScopedEnv::~ScopedEnv() {
  if (old_) {
    setenv(name_.c_str(), old_->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
}

ScopedCwd::ScopedCwd(const fs::path& dir) : old_(fs::current_path()) {
  fs::current_path(dir);
}

ScopedCwd::~ScopedCwd() {
  std::error_code ec;
  // The error_code overload keeps a directory that has vanished from throwing out of the
  // destructor.
  fs::current_path(old_, ec);
}

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

fs::path BinPath(std::string_view program) {
  return fs::path(SIFT_BIN_DIR) / program;
}

}  // namespace testing_support
