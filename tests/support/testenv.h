// Test helpers: a fresh temporary directory per test and scoped environment changes.
//
// The environment every test program starts with (set here, once, before any test runs, so that
// every program a test starts inherits it: sift, serl, the adapters):
//
//   SIFT_SCAN_TEST_SIGNATURE_ONLY=yes   dos-scan scans with the suite's test signature alone
//                                       (the test machines have no downloaded virus database;
//                                       without it dos-scan refuses to scan, exit 207). A test
//                                       of that refusal unsets it with ScopedEnv.
//   SIFT_TOOL_REPORT                    unset: no test writes into a report file by accident.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace testing_support {

// TempDir: a new empty directory under the system's temporary directory, removed (with all it
// holds) when the object goes.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// ScopedEnv: sets (or, with nothing, unsets) one environment variable and restores it after.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, std::optional<std::string> value);
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv();

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// ScopedCwd: changes the current directory and goes back after.
class ScopedCwd {
 public:
  explicit ScopedCwd(const std::filesystem::path& dir);
  ScopedCwd(const ScopedCwd&) = delete;
  ScopedCwd& operator=(const ScopedCwd&) = delete;
  ~ScopedCwd();

 private:
  std::filesystem::path old_;
};

// WriteFile / ReadFile: whole host files as bytes.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);
std::string ReadFile(const std::filesystem::path& path);

// BinPath: a program built into build/bin.
std::filesystem::path BinPath(std::string_view program);

// kScanTestSignatureOnly: the variable set above, for tests that unset it.
inline constexpr const char* kScanTestSignatureOnly = "SIFT_SCAN_TEST_SIGNATURE_ONLY";

}  // namespace testing_support
