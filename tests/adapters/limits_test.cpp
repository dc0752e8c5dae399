// Time limits, size caps and clean-up of the adapters: a hanging tool, an archive that unpacks
// to far more than it holds, an adapter stopped by a signal, and ARJ archives that cannot be
// unpacked whole.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "adapter_fixture.h"
#include "dosservices/process.h"
#include "support/childscript.h"
#include "support/small_disk.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using adapter_test::RunAdapter;
using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

const std::time_t kWhen = adapter_test::Stamp(2002, 3, 4, 5, 6, 7);

// Gone, or a zombie waiting for its reaper: either way no longer running.
bool Running(int pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  if (stat.empty()) return false;
  const std::size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// The process group of a running process.
int GroupOf(int pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string state;
  int parent = 0;
  int group = 0;
  fields >> state >> parent >> group;
  return group;
}

bool EventuallyStopped(int pid) {
  for (int i = 0; i < 100 && Running(pid); ++i) usleep(20000);
  return !Running(pid);
}

// Names of staging directories (and anything else hidden) in a directory.
std::vector<std::string> Hidden(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    if (name.front() == '.') names.push_back(name);
  }
  return names;
}

class Limits : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(tmp_ / "WORK");
    fs::create_directories(tmp_ / "UP");
    fs::create_directories(tmp_ / "SRC");
    fs::create_directories(tmp_ / "FAKEBIN");
    WriteFile(tmp_ / "UP" / "FILE.ZIP", adapter_test::ZipArchive({{"A.TXT", "a"}}, kWhen));
    WriteFile(tmp_ / "UP" / "FILE.LZH", adapter_test::LzhArchive({{"A.TXT", "a"}}, kWhen));
    WriteFile(tmp_ / "UP" / "FILE.ARJ", adapter_test::ArjArchive({{"A.TXT", "a"}}, kWhen));
    WriteFile(tmp_ / "COMMENT.TMP", "comment\r\n");
    WriteFile(tmp_ / "SRC" / "AD.NFO", "ad");
  }

  // Puts a tool of this name on PATH that starts a background child (its pid in bg.pid) and
  // hangs (its own pid in tool.pid).
  void FakeHangingTool(const std::string& name) {
    testing_support::WriteScript(tmp_ / "FAKEBIN" / name,
                                 "echo $$ > '" + (tmp_ / "tool.pid").string() +
                                     "'\nsleep 60 &\necho $! > '" + (tmp_ / "bg.pid").string() +
                                     "'\nsleep 60");
  }

  TempDir tmp_;
  ScopedEnv drives_{"DOSDRIVES", "C=" + tmp_.path().string()};
  ScopedEnv path_{"PATH", (tmp_ / "FAKEBIN").string() + ":" + *dos::GetEnv("PATH")};
};

TEST_F(Limits, HangingToolIsStoppedWithItsChildren) {
  ScopedEnv timeout("SIFT_TOOL_TIMEOUT", "1");
  ScopedEnv report("SIFT_TOOL_REPORT", (tmp_ / "report.txt").string());
  const struct {
    const char* tool;
    const char* adapter;
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {"unzip", "dos-unzip", {"-o", "C:\\UP\\FILE.ZIP", "C:\\WORK\\"}, 205},
      {"lhasa", "dos-lha", {"e", "/m", "C:\\UP\\FILE.LZH", "C:\\WORK\\"}, 205},
      {"arj", "dos-arj", {"e", "-iy", "C:\\UP\\FILE.ARJ", "C:\\WORK\\"}, 205},
      {"zip", "dos-zip", {"-d", "C:\\UP\\FILE.ZIP", "A.TXT"}, 205},
      {"zip", "dos-zip", {"-a", "C:\\UP\\FILE.ZIP", "C:\\SRC\\AD.NFO"}, 205},
      {"jlha", "dos-lha", {"a", "C:\\UP\\FILE.LZH", "C:\\SRC\\AD.NFO"}, 205},
      {"arj", "dos-arj", {"a", "-e", "C:\\UP\\FILE.ARJ", "C:\\SRC\\AD.NFO"}, 205},
      {"arj", "dos-arj", {"c", "C:\\UP\\FILE.ARJ", "-zCOMMENT.TMP"}, 205},
      // A scan that could not finish is no verdict: the upload waits for the sysop.
      {"clamscan", "dos-scan", {"C:\\WORK\\*.*"}, 205},
  };
  const std::string zip = ReadFile(tmp_ / "UP" / "FILE.ZIP");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.adapter) + " " + c.args[0]);
    fs::remove_all(tmp_ / "FAKEBIN");
    fs::create_directories(tmp_ / "FAKEBIN");
    fs::remove(tmp_ / "bg.pid");
    WriteFile(tmp_ / "report.txt", "");
    FakeHangingTool(c.tool);
    const auto start = std::chrono::steady_clock::now();
    auto run = RunAdapter(tmp_.path(), c.adapter, c.args);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(run.code, c.code) << run.output;
    // The fault names the adapter, the tool and the limit.
    const std::string report = ReadFile(tmp_ / "report.txt");
    EXPECT_EQ(report.rfind(std::string("fault: ") + c.adapter + ": " + c.tool +
                               " ran past its time limit of 1 s",
                           0),
              0u)
        << report;
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 1) << report;
    ASSERT_TRUE(fs::exists(tmp_ / "bg.pid"));
    EXPECT_TRUE(EventuallyStopped(std::stoi(ReadFile(tmp_ / "bg.pid"))));
    EXPECT_TRUE(fs::is_empty(tmp_ / "WORK"));
    EXPECT_EQ(Hidden(tmp_ / "UP"), std::vector<std::string>{});
    EXPECT_EQ(ReadFile(tmp_ / "UP" / "FILE.ZIP"), zip);
  }
}

TEST_F(Limits, BadLimitSettingsAreRefused) {
  for (const char* bad : {"abc", "0", "-5", "10s"}) {
    SCOPED_TRACE(bad);
    ScopedEnv timeout("SIFT_TOOL_TIMEOUT", bad);
    EXPECT_EQ(RunAdapter(tmp_.path(), "dos-unzip", {"-o", "C:\\UP\\FILE.ZIP", "C:\\WORK\\"}).code,
              200);
    ScopedEnv ok("SIFT_TOOL_TIMEOUT", "30");
    ScopedEnv cap("SIFT_EXTRACT_LIMIT", bad);
    EXPECT_EQ(RunAdapter(tmp_.path(), "dos-unzip", {"-o", "C:\\UP\\FILE.ZIP", "C:\\WORK\\"}).code,
              200);
  }
}

// Zeros pack into a few kilobytes, a thousandth of their size or less: far past 100 times the
// archive's size. Below the cap's floor of 64 MiB that is no bomb (10 MiB of zeros extract); past
// it the archive is damaged (80 MiB).
TEST_F(Limits, ArchivePastTheSizeCapIsDamagedAndLeavesNothing) {
  WriteFile(tmp_ / "SRC" / "SMALL.TXT", "small");
  const struct {
    const char* name;
    std::vector<std::string> make;
    const char* adapter;
    std::vector<std::string> command;
  } cases[] = {
      {"BOMB.ZIP", {"zip", "-q", "-9"}, "dos-unzip", {"-o"}},
      {"BOMB.LZH", {"jlha", "a"}, "dos-lha", {"e", "/m"}},
      {"BOMB.ARJ", {"arj", "a", "-y", "-m1"}, "dos-arj", {"e", "-iy"}},
  };
  const struct {
    std::uint64_t zeros_bytes;
    int code;
  } sizes[] = {{10u << 20, 0}, {80u << 20, 102}};
  for (const auto& size : sizes) {
    WriteFile(tmp_ / "SRC" / "ZEROS.DAT", std::string(size.zeros_bytes, '\0'));
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(size.zeros_bytes) + " zeros");
      fs::remove(tmp_ / "UP" / c.name);
      std::vector<std::string> make = c.make;
      make.push_back((tmp_ / "UP" / c.name).string());
      make.push_back("SMALL.TXT");
      make.push_back("ZEROS.DAT");
      ASSERT_EQ(adapter_test::RunTool(tmp_ / "SRC", make), 0);
      ASSERT_LT(fs::file_size(tmp_ / "UP" / c.name), 200000u);
      std::vector<std::string> args = c.command;
      args.push_back(std::string("C:\\UP\\") + c.name);
      args.push_back("C:\\WORK\\");
      auto run = RunAdapter(tmp_.path(), c.adapter, args);
      EXPECT_EQ(run.code, size.code) << run.output;
      if (size.code != 0) {
        EXPECT_TRUE(fs::is_empty(tmp_ / "WORK")) << run.output;
        // A cap set by the sysop lets it through.
        ScopedEnv cap("SIFT_EXTRACT_LIMIT", std::to_string(100 << 20));
        run = RunAdapter(tmp_.path(), c.adapter, args);
        EXPECT_EQ(run.code, 0) << run.output;
      }
      std::error_code ec;
      EXPECT_EQ(fs::file_size(adapter_test::FindNoCase(tmp_ / "WORK", "ZEROS.DAT"), ec),
                size.zeros_bytes);
      fs::remove_all(tmp_ / "WORK");
      fs::create_directory(tmp_ / "WORK");
    }
  }
}

TEST_F(Limits, SignalledAdapterCleansUp) {
  FakeHangingTool("unzip");
  for (const char* signal : {"TERM", "INT", "HUP"}) {
    SCOPED_TRACE(signal);
    fs::remove(tmp_ / "bg.pid");
    // coreutils' timeout sends the signal to the adapter after a second.
    const int code = adapter_test::RunTool(
        tmp_.path(), {"timeout", "-s", signal, "1", testing_support::BinPath("dos-unzip").string(),
                      "-o", "C:\\UP\\FILE.ZIP", "C:\\WORK\\"});
    EXPECT_EQ(code, 124);
    ASSERT_TRUE(fs::exists(tmp_ / "bg.pid"));
    EXPECT_TRUE(EventuallyStopped(std::stoi(ReadFile(tmp_ / "bg.pid"))));
    EXPECT_TRUE(fs::is_empty(tmp_ / "WORK"));
  }
  // SIGKILL leaves the staging directory; the next run in the same place removes it.
  fs::remove(tmp_ / "bg.pid");
  fs::remove(tmp_ / "tool.pid");
  adapter_test::RunTool(
      tmp_.path(), {"timeout", "-s", "KILL", "1", testing_support::BinPath("dos-unzip").string(),
                    "-o", "C:\\UP\\FILE.ZIP", "C:\\WORK\\"});
  EXPECT_EQ(Hidden(tmp_ / "WORK").size(), 1u);
  ASSERT_TRUE(fs::exists(tmp_ / "bg.pid"));
  ASSERT_TRUE(fs::exists(tmp_ / "tool.pid"));
  // The real tool dies with the adapter that started it.
  EXPECT_TRUE(EventuallyStopped(std::stoi(ReadFile(tmp_ / "tool.pid"))));
  // What the tool started in the background itself goes on until it is stopped here, with its
  // group.
  const int group = GroupOf(std::stoi(ReadFile(tmp_ / "bg.pid")));
  ASSERT_GT(group, 1);
  ::kill(-group, SIGKILL);
  fs::remove_all(tmp_ / "FAKEBIN");
  fs::create_directories(tmp_ / "FAKEBIN");
  auto run = RunAdapter(tmp_.path(), "dos-unzip", {"-o", "C:\\UP\\FILE.ZIP", "C:\\WORK\\"});
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(adapter_test::Entries(tmp_ / "WORK"), std::vector<std::string>{"A.TXT"});
}

// A full disk is the machine's trouble, never a damaged archive: every extractor says so with
// 206, whatever the real tool answers (unzip 50, arj 5, lhasa only 1).
TEST_F(Limits, FullDiskIsAFaultNeverDamage) {
  testing_support::SmallDisk disk(256 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << disk.why_not();
  ScopedEnv drives("DOSDRIVES", "C=" + tmp_.path().string() + ";D=" + disk.path().string());
  ScopedEnv cap("SIFT_EXTRACT_LIMIT", std::to_string(100 << 20));
  ScopedEnv report("SIFT_TOOL_REPORT", (tmp_ / "report.txt").string());
  WriteFile(tmp_ / "SRC" / "ZEROS.DAT", std::string(2 << 20, '\0'));
  const struct {
    const char* name;
    std::vector<std::string> make;
    const char* adapter;
    std::vector<std::string> command;
  } cases[] = {
      {"FULL.ZIP", {"zip", "-q", "-9"}, "dos-unzip", {"-o"}},
      {"FULL.LZH", {"jlha", "a"}, "dos-lha", {"e", "/m"}},
      {"FULL.ARJ", {"arj", "a", "-y", "-m1"}, "dos-arj", {"e", "-iy"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> make = c.make;
    make.push_back((tmp_ / "UP" / c.name).string());
    make.push_back("ZEROS.DAT");
    ASSERT_EQ(adapter_test::RunTool(tmp_ / "SRC", make), 0);
    ASSERT_LT(fs::file_size(tmp_ / "UP" / c.name), 64u * 1024);
    WriteFile(tmp_ / "report.txt", "");
    std::vector<std::string> args = c.command;
    args.push_back(std::string("C:\\UP\\") + c.name);
    args.push_back("D:\\");
    auto run = RunAdapter(tmp_.path(), c.adapter, args);
    EXPECT_EQ(run.code, 206) << run.output;
    const std::string report = ReadFile(tmp_ / "report.txt");
    EXPECT_EQ(report.rfind(std::string("fault: ") + c.adapter + ": ", 0), 0u) << report;
    EXPECT_NE(report.find("disk"), std::string::npos) << report;
    // Nothing is left on the disk: no staging, no half member.
    EXPECT_TRUE(fs::is_empty(disk.path())) << adapter_test::Entries(disk.path()).size();
  }
}

TEST_F(Limits, ArjHardLinkOrVolumeIsDamaged) {
  WriteFile(tmp_ / "SRC" / "DATA.BIN", std::string(70000, 'd') + "tail");
  fs::create_hard_link(tmp_ / "SRC" / "DATA.BIN", tmp_ / "SRC" / "LINK.BIN");
  ASSERT_EQ(
      adapter_test::RunTool(tmp_ / "SRC", {"arj", "a", "-y", (tmp_ / "UP" / "HARD.ARJ").string(),
                                           "DATA.BIN", "LINK.BIN"}),
      0);
  fs::remove(tmp_ / "SRC" / "LINK.BIN");
  std::string random;
  for (int i = 0; i < 200000; ++i) random.push_back(static_cast<char>((i * 7919 + i / 13) & 0xFF));
  WriteFile(tmp_ / "SRC" / "RANDOM.BIN", random);
  ASSERT_EQ(
      adapter_test::RunTool(tmp_ / "SRC", {"arj", "a", "-y", "-v60K", "-m0",
                                           (tmp_ / "UP" / "VOLUME.ARJ").string(), "RANDOM.BIN"}),
      0);
  for (const char* name : {"HARD.ARJ", "VOLUME.ARJ", "VOLUME.A01"}) {
    SCOPED_TRACE(name);
    if (std::string(name) == "VOLUME.A01") {
      // The next volume on its own: its member continues from the volume before.
      fs::copy_file(tmp_ / "UP" / "VOLUME.A01", tmp_ / "UP" / "NEXT.ARJ");
      name = "NEXT.ARJ";
    }
    auto run = RunAdapter(tmp_.path(), "dos-arj",
                          {"e", "-iy", std::string("C:\\UP\\") + name, "C:\\WORK\\"});
    EXPECT_EQ(run.code, 102) << run.output;
    EXPECT_TRUE(fs::is_empty(tmp_ / "WORK"));
  }
}

}  // namespace
