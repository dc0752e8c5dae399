// Shared pieces of the duplicate checker's tests: member files with known content, archives made
// by the real archivers, and running the real dos-zdcs program.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "dosservices/crc32.h"
#include "dosservices/process.h"
#include "index_stores.h"
#include "support/run_program.h"
#include "support/testenv.h"

namespace dupcheck_test {

namespace fs = std::filesystem;

// Content: `size` bytes that differ for every seed and do not compress to nothing.
inline std::string Content(int seed, std::size_t size) {
  std::mt19937 gen(static_cast<std::uint32_t>(seed));
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>("ABCDEFGHIJ \n"[gen() % 12]);
  return bytes;
}

using Members = std::map<std::string, std::string>;  // name -> content

// TenMembers: the fixture archive's members, 1-10 KiB each, with a FILE_ID.DIZ beside them.
inline Members TenMembers(int seed = 1) {
  Members members;
  for (int i = 1; i <= 10; ++i) {
    members["PART" + std::to_string(i) + ".TXT"] =
        Content(seed * 100 + i, static_cast<std::size_t>(1024 * i));
  }
  members["FILE_ID.DIZ"] = "A fine program (seed " + std::to_string(seed) + ")\n";
  return members;
}

using testing_support::RunTool;

enum class Format { kZip, kArj, kLzh0, kLzh1, kLzh2 };

// MakeArchive: writes the members into a fresh folder and packs them with the real archiver.
inline void MakeArchive(Format format, const Members& members, const fs::path& archive,
                        const std::vector<std::string>& zip_options = {}) {
  const fs::path src = archive.parent_path() / (".src-" + archive.filename().string());
  fs::create_directories(src);
  std::vector<std::string> names;
  for (const auto& [name, data] : members) {
    fs::create_directories((src / name).parent_path());
    testing_support::WriteFile(src / name, data);
    names.push_back(name);
  }
  std::vector<std::string> argv;
  switch (format) {
    case Format::kZip:
      argv = {"zip", "-q", "-X"};
      argv.insert(argv.end(), zip_options.begin(), zip_options.end());
      break;
    case Format::kArj:
      argv = {"arj", "a", "-y"};
      break;
    case Format::kLzh0:
      argv = {"jlha", "a0q"};
      break;
    case Format::kLzh1:
      argv = {"jlha", "a1q"};
      break;
    case Format::kLzh2:
      argv = {"jlha", "a2q"};
      break;
  }
  argv.push_back(fs::absolute(archive).string());
  argv.insert(argv.end(), names.begin(), names.end());
  ASSERT_EQ(RunTool(src, argv), 0) << archive;
  fs::remove_all(src);
  ASSERT_TRUE(fs::exists(archive)) << archive;
}

struct RunResult {
  int code = 0;
  std::string output;  // standard output and error together
};

// RunChecker: runs build/bin/dos-zdcs with the arguments in `cwd`, output captured.
inline RunResult RunChecker(const fs::path& cwd, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {testing_support::BinPath("dos-zdcs").string()};
  argv.insert(argv.end(), args.begin(), args.end());
  static std::atomic<int> serial{0};
  const testing_support::CaughtRun run =
      testing_support::RunCatching(cwd, argv, cwd / (".out-" + std::to_string(serial++)));
  return {run.exit_code, run.output};
}

// Board: a temporary board on drive C:, the index in C:\SIFT\DUPINDEX.DB or in a fresh database
// on the test server, a private temporary directory (to see that staging is cleaned up) and raw
// console output.
class Board {
 public:
  explicit Board(Store store = Store::kSqlite)
      : drives_("DOSDRIVES", "C=" + dir_.path().string()),
        store_(store, dir_ / "SIFT" / "DUPINDEX.DB"),
        index_("SIFT_DUPINDEX", store_.Variable()),
        tmp_("TMPDIR", (dir_ / "TMP").string()),
        console_("DOSCONSOLE", "raw"),
        threshold_("SIFT_DUPTHRESHOLD", std::nullopt),
        limit_("SIFT_EXTRACT_LIMIT", std::nullopt) {
    for (const char* sub : {"SIFT", "TMP", "FILES", "UPLOAD"}) fs::create_directories(dir_ / sub);
  }
  const fs::path& path() const { return dir_.path(); }
  // IndexShown: how dos-zdcs names the board's index ("C:\SIFT\DUPINDEX.DB", or the URI).
  std::string IndexShown() const {
    return store_.address().on_server() ? store_.Variable() : std::string("C:\\SIFT\\DUPINDEX.DB");
  }
  // ResetIndex: the index is gone; the next check makes it afresh.
  void ResetIndex() { store_.Reset(); }
  // IndexDatabase: the database of a board whose index is on the test server.
  ScratchDatabase& IndexDatabase() {
    if (!store_.database()) throw std::logic_error("the board's index is an SQLite file");
    return *store_.database();
  }
  fs::path operator/(std::string_view name) const { return dir_ / name; }
  RunResult Run(const std::vector<std::string>& args) const {
    return RunChecker(dir_.path(), args);
  }
  // StagingLeft: whatever the checker left in the temporary directory.
  std::vector<std::string> StagingLeft() const {
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir_ / "TMP")) {
      left.push_back(entry.path().filename().string());
    }
    return left;
  }

 private:
  testing_support::TempDir dir_;
  testing_support::ScopedEnv drives_;
  TestIndex store_;
  testing_support::ScopedEnv index_;
  testing_support::ScopedEnv tmp_;
  testing_support::ScopedEnv console_;
  testing_support::ScopedEnv threshold_;
  testing_support::ScopedEnv limit_;
};

}  // namespace dupcheck_test
