// The directory lock: one holder at a time, across processes; the kernel frees it when the holder
// dies; a made directory appears under its name only locked and stamped, and never in place of
// anything.
#include "dosservices/directory_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using dos::DirectoryLock;
using dos::LockOutcome;
using testing_support::ReadFile;
using testing_support::ScopedCwd;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

constexpr std::string_view kStamp = ".~STAMP";
constexpr std::string_view kStampText = "owner: this test\r\n";

// C: is the temporary directory; the current directory is C:\NODE.
class DirectoryLockTest : public ::testing::Test {
 protected:
  DirectoryLockTest() : drives_("DOSDRIVES", "C=" + root_.path().string()) {
    fs::create_directories(root_ / "NODE");
    fs::create_directory(root_ / "DIR");
    WriteFile(root_ / "DIR" / "KEEP.TXT", "keep");
    WriteFile(root_ / "FILE.TXT", "file");
    fs::create_directory_symlink(root_ / "DIR", root_ / "LINK");
    fs::create_directory_symlink(root_ / "GONE", root_ / "DANGLING");
    cwd_.emplace(root_ / "NODE");
  }

  // The private names of Make left in C:\.
  std::vector<std::string> PrivateLeftovers() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_.path())) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(".~SIFTNEW-", 0) == 0) names.push_back(name);
    }
    return names;
  }

  TempDir root_;
  ScopedEnv drives_;
  std::optional<ScopedCwd> cwd_;
};

// A holder of the lock in a process of its own, killed with SIGKILL when the object goes (or by
// Kill): the kernel is what frees the lock then.
class ChildHolder {
 public:
  // The child makes (or takes) the directory, reports whether it holds it, and waits.
  ChildHolder(const std::string& dos_path, bool make) {
    int ready[2];
    if (pipe(ready) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      DirectoryLock lock =
          make ? DirectoryLock::Make(dos_path, kStamp, kStampText) : DirectoryLock::Take(dos_path);
      const char held = lock.locked() ? 'Y' : 'N';
      if (write(ready[1], &held, 1) != 1) _exit(1);
      for (;;) pause();
    }
    close(ready[1]);
    char held = 'N';
    if (pid_ > 0 && read(ready[0], &held, 1) == 1) held_ = held == 'Y';
    close(ready[0]);
  }
  ChildHolder(const ChildHolder&) = delete;
  ChildHolder& operator=(const ChildHolder&) = delete;
  ~ChildHolder() { Kill(); }

  bool held() const { return held_; }

  void Kill() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool held_ = false;
};

TEST_F(DirectoryLockTest, MakeNeverTakesThePlaceOfAnything) {
  struct Case {
    std::string dos;
    LockOutcome outcome;
    int error;
  };
  const Case cases[] = {
      {"C:\\NEW", LockOutcome::kLocked, 0},
      {"..\\NEW2\\", LockOutcome::kLocked, 0},  // a trailing separator names the same place
      {"C:\\DIR", LockOutcome::kTaken, 0},
      {"C:\\FILE.TXT", LockOutcome::kTaken, 0},
      {"C:\\LINK", LockOutcome::kTaken, 0},
      {"C:\\DANGLING", LockOutcome::kTaken, 0},  // a link to nothing holds its name too
      {"C:\\MISSING\\NEW", LockOutcome::kFailed, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dos);
    const DirectoryLock lock = DirectoryLock::Make(c.dos, kStamp, kStampText);
    EXPECT_EQ(lock.outcome(), c.outcome);
    EXPECT_EQ(lock.error(), c.error);
    EXPECT_EQ(lock.locked(), c.outcome == LockOutcome::kLocked);
    EXPECT_EQ(PrivateLeftovers(), std::vector<std::string>{});
  }
  // What was there before is as it was.
  EXPECT_EQ(ReadFile(root_ / "DIR" / "KEEP.TXT"), "keep");
  EXPECT_EQ(ReadFile(root_ / "FILE.TXT"), "file");
  EXPECT_TRUE(fs::is_symlink(root_ / "LINK"));
  EXPECT_TRUE(fs::is_symlink(root_ / "DANGLING"));
  EXPECT_FALSE(fs::exists(root_ / "GONE"));
  // The made directories hold the stamp and nothing else.
  for (const char* made : {"NEW", "NEW2"}) {
    SCOPED_TRACE(made);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root_ / made)) {
      names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{std::string(kStamp)});
    EXPECT_EQ(ReadFile(root_ / made / std::string(kStamp)), kStampText);
  }
}

TEST_F(DirectoryLockTest, TakeSaysWhatIsThere) {
  struct Case {
    std::string dos;
    LockOutcome outcome;
  };
  const Case cases[] = {
      {"C:\\DIR", LockOutcome::kLocked},
      {"..\\DIR", LockOutcome::kLocked},
      {"C:\\NEW", LockOutcome::kMissing},
      {"C:\\MISSING\\NEW", LockOutcome::kMissing},
      {"C:\\FILE.TXT", LockOutcome::kNotDirectory},
      {"C:\\LINK", LockOutcome::kNotDirectory},  // never the directory a link leads to
      {"C:\\DANGLING", LockOutcome::kNotDirectory},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dos);
    const DirectoryLock lock = DirectoryLock::Take(c.dos);
    EXPECT_EQ(lock.outcome(), c.outcome);
    EXPECT_EQ(lock.locked(), c.outcome == LockOutcome::kLocked);
    if (lock.locked()) {
      EXPECT_EQ(lock.identity(), dos::InspectDirectory(c.dos, kStamp).identity);
    }
  }
  EXPECT_EQ(ReadFile(root_ / "DIR" / "KEEP.TXT"), "keep");
}

TEST_F(DirectoryLockTest, AHolderKeepsItUntilItIsKilled) {
  // The holder made the directory, or took an existing one; either way, while it lives, no one
  // else takes the lock and Make leaves the directory alone; once it is killed, the directory
  // is a leftover whose lock can be taken.
  for (const bool make : {true, false}) {
    SCOPED_TRACE(make ? "made" : "taken");
    const std::string dos_path = make ? "C:\\WORK" : "C:\\DIR";
    ChildHolder holder(dos_path, make);
    ASSERT_TRUE(holder.held());
    EXPECT_EQ(DirectoryLock::Take(dos_path).outcome(), LockOutcome::kInUse);
    EXPECT_EQ(DirectoryLock::Make(dos_path, kStamp, "another\r\n").outcome(), LockOutcome::kTaken);
    if (make) {
      EXPECT_EQ(ReadFile(root_ / "WORK" / std::string(kStamp)), kStampText);
    }

    holder.Kill();
    DirectoryLock leftover = DirectoryLock::Take(dos_path);
    EXPECT_EQ(leftover.outcome(), LockOutcome::kLocked);
    // Within one process too, a second open of the directory is a second holder.
    EXPECT_EQ(DirectoryLock::Take(dos_path).outcome(), LockOutcome::kInUse);
    leftover.Release();
    EXPECT_EQ(DirectoryLock::Take(dos_path).outcome(), LockOutcome::kLocked);
  }
}

TEST_F(DirectoryLockTest, MakersRacingForOneNameLeaveOneWinner) {
  // Makers in processes of their own start at one moment: each round exactly one gets the
  // directory, with its own stamp in it; the others are told it is taken and leave nothing.
  constexpr int kMakers = 3;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    int start[2];
    int results[2];
    ASSERT_EQ(pipe(start), 0);
    ASSERT_EQ(pipe(results), 0);
    std::vector<pid_t> makers;
    for (int maker = 0; maker < kMakers; ++maker) {
      const pid_t pid = fork();
      if (pid == 0) {
        close(start[1]);
        char go = 0;
        (void)!read(start[0], &go, 1);  // end of file: every maker starts now
        const DirectoryLock lock =
            DirectoryLock::Make("C:\\RACE", kStamp, "maker " + std::to_string(maker) + "\r\n");
        const char result[2] = {static_cast<char>('0' + maker),
                                static_cast<char>('0' + static_cast<int>(lock.outcome()))};
        _exit(write(results[1], result, 2) == 2 ? 0 : 1);
      }
      makers.push_back(pid);
    }
    close(start[0]);
    close(start[1]);
    close(results[1]);
    std::string reported;
    char block[16];
    for (ssize_t n; (n = read(results[0], block, sizeof block)) > 0;) reported.append(block, n);
    close(results[0]);
    for (const pid_t pid : makers) waitpid(pid, nullptr, 0);

    ASSERT_EQ(reported.size(), 2u * kMakers);
    std::string winners;
    for (std::size_t at = 0; at < reported.size(); at += 2) {
      const auto outcome = static_cast<LockOutcome>(reported[at + 1] - '0');
      if (outcome == LockOutcome::kLocked) {
        winners += reported[at];
      } else {
        EXPECT_EQ(outcome, LockOutcome::kTaken);
      }
    }
    ASSERT_EQ(winners.size(), 1u);
    EXPECT_EQ(ReadFile(root_ / "RACE" / std::string(kStamp)), "maker " + winners + "\r\n");
    EXPECT_EQ(PrivateLeftovers(), std::vector<std::string>{});
    fs::remove_all(root_ / "RACE");
  }
}

TEST_F(DirectoryLockTest, TheLockStaysOutOfChildPrograms) {
  // A tool started by the holder must not keep the lock alive after the holder dies: the
  // descriptor is close-on-exec.
  const DirectoryLock lock = DirectoryLock::Make("C:\\WORK", kStamp, kStampText);
  ASSERT_TRUE(lock.locked());
  int found = 0;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (fs::read_symlink(entry.path(), ec) != root_ / "WORK") continue;
    std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
    std::string key;
    std::string value;
    while (info >> key >> value) {
      if (key != "flags:") continue;
      ++found;
      EXPECT_NE(std::stoul(value, nullptr, 8) & O_CLOEXEC, 0u) << value;
    }
  }
  EXPECT_EQ(found, 1);
}

TEST_F(DirectoryLockTest, PrivateNamesOfAKilledMakeAreCleared) {
  // A private name whose process is gone is removed by the next Make in the same place; one of
  // a live process stays.
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  ASSERT_GT(gone, 0);
  waitpid(gone, nullptr, 0);
  const std::string dead = ".~SIFTNEW-" + std::to_string(gone) + "-1";
  const std::string live = ".~SIFTNEW-" + std::to_string(getpid()) + "-2";
  for (const std::string& name : {dead, live}) {
    fs::create_directory(root_ / name);
    WriteFile(root_ / name / std::string(kStamp), kStampText);
  }
  const DirectoryLock made = DirectoryLock::Make("C:\\WORK", kStamp, kStampText);
  EXPECT_TRUE(made.locked());
  EXPECT_EQ(PrivateLeftovers(), std::vector<std::string>{live});
}

}  // namespace
