#include "dosservices/dosfile.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "dosservices/doserror.h"
#include "dosservices/process.h"
#include "support/small_disk.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using dos::DosFile;
using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

class DosFileTest : public ::testing::Test {
 protected:
  DosFileTest() : drives_("DOSDRIVES", "C=" + root_.path().string()) {}

  TempDir root_;
  ScopedEnv drives_;
};

TEST_F(DosFileTest, WholeFileRoundTripKeepsEveryByte) {
  const std::string bytes("line\r\n\0\xFF\x80\xB0 end", 15);
  EXPECT_EQ(dos::WriteWholeFile("C:\\Bytes.Dat", bytes), 0);
  EXPECT_EQ(ReadFile(root_ / "Bytes.Dat"), bytes);
  dos::ReadFileResult got = dos::ReadWholeFile("c:\\bytes.dat");
  EXPECT_EQ(got.error, 0);
  EXPECT_EQ(got.bytes, bytes);
  // Larger than any one read.
  const std::string big(200000, 'z');
  EXPECT_EQ(dos::WriteWholeFile("C:\\BYTES.DAT", big), 0);
  EXPECT_EQ(dos::ReadWholeFile("C:\\BYTES.DAT").bytes, big);
}

TEST_F(DosFileTest, CreateTakesExistingCaseInsensitiveName) {
  WriteFile(root_ / "PCBFail.Txt", "old text that is longer");
  EXPECT_EQ(dos::WriteWholeFile("C:\\PCBFAIL.TXT", "new"), 0);
  EXPECT_EQ(ReadFile(root_ / "PCBFail.Txt"), "new");
  int entries = 0;
  for (const auto& entry : fs::directory_iterator(root_.path())) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

TEST_F(DosFileTest, OpenErrors) {
  fs::create_directories(root_ / "Dir");
  WriteFile(root_ / "Locked.Txt", "locked");
  fs::permissions(root_ / "Locked.Txt", fs::perms::owner_write, fs::perm_options::remove);
  struct Case {
    const char* name;
    DosFile::Mode mode;
    int error;
  };
  const Case cases[] = {
      {"C:\\NONE.TXT", DosFile::Mode::kRead, 2},
      {"C:\\NONE.TXT", DosFile::Mode::kReadWrite, 2},
      {"C:\\NOPE\\X.TXT", DosFile::Mode::kCreate, 3},
      {"Q:\\X.TXT", DosFile::Mode::kRead, 3},
      {"", DosFile::Mode::kCreate, 2},
      {"C:\\DIR", DosFile::Mode::kRead, 5},
      {"C:\\DIR", DosFile::Mode::kCreate, 5},
      // Read-only means no owner write, whoever runs the program.
      {"C:\\LOCKED.TXT", DosFile::Mode::kCreate, 5},
      {"C:\\LOCKED.TXT", DosFile::Mode::kAppend, 5},
      {"C:\\LOCKED.TXT", DosFile::Mode::kReadWrite, 5},
      {"C:\\LOCKED.TXT", DosFile::Mode::kRead, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto [error, file] = DosFile::Open(c.name, c.mode);
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(file.IsOpen(), c.error == 0);
  }
  EXPECT_EQ(ReadFile(root_ / "Locked.Txt"), "locked");
}

TEST_F(DosFileTest, ReadWriteSeekTruncateAppend) {
  WriteFile(root_ / "Data.Bin", "0123456789");
  {
    auto [error, file] = DosFile::Open("C:\\DATA.BIN", DosFile::Mode::kReadWrite);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(file.Write("ab"), 0);  // positioned at 0: overwrites
    EXPECT_EQ(file.Seek(8), 0);
    char buffer[8] = {};
    int read_error = -1;
    EXPECT_EQ(file.Read(buffer, sizeof buffer, read_error), 2u);  // fewer only at the end
    EXPECT_EQ(read_error, 0);
    EXPECT_EQ(std::string(buffer, 2), "89");
    EXPECT_EQ(file.Size(), 10u);
    EXPECT_EQ(file.Truncate(4), 0);
    EXPECT_EQ(file.Size(), 4u);
    EXPECT_EQ(file.Seek(1), 0);
    EXPECT_EQ(file.Close(), 0);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.Close(), 0);
  }
  EXPECT_EQ(ReadFile(root_ / "Data.Bin"), "ab23");
  EXPECT_EQ(dos::AppendToFile("C:\\data.bin", "XY"), 0);
  EXPECT_EQ(dos::AppendToFile("C:\\New.Log", "first\r\n"), 0);
  EXPECT_EQ(dos::AppendToFile("C:\\NEW.LOG", "second\r\n"), 0);
  EXPECT_EQ(ReadFile(root_ / "Data.Bin"), "ab23XY");
  EXPECT_EQ(ReadFile(root_ / "New.Log"), "first\r\nsecond\r\n");

  auto [error, reader] = DosFile::Open("C:\\DATA.BIN", DosFile::Mode::kRead);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(reader.Seek(2), 0);
  EXPECT_EQ(reader.ReadAll(), "23XY");
  EXPECT_EQ(reader.ReadAll(), "");
  EXPECT_NE(reader.Write("no"), 0);  // opened for reading only
}

TEST_F(DosFileTest, MovedFromFileIsClosedAndHandleErrorsAreReported) {
  WriteFile(root_ / "A.TXT", "a");
  auto [error, file] = DosFile::Open("C:\\A.TXT", DosFile::Mode::kRead);
  ASSERT_EQ(error, 0);
  DosFile other = std::move(file);
  EXPECT_FALSE(file.IsOpen());  // NOLINT(bugprone-use-after-move): the moved-from state
  EXPECT_TRUE(other.IsOpen());
  int read_error = 0;
  char c = 0;
  EXPECT_EQ(file.Read(&c, 1, read_error), 0u);
  EXPECT_EQ(read_error, 6);
  EXPECT_EQ(file.Write("x"), 6);
  EXPECT_EQ(other.Read(&c, 1, read_error), 1u);
  EXPECT_EQ(c, 'a');
}

TEST_F(DosFileTest, DescriptorsAreCloseOnExec) {
  WriteFile(root_ / "A.TXT", "a");
  auto [error, file] = DosFile::Open("C:\\A.TXT", DosFile::Mode::kRead);
  ASSERT_EQ(error, 0);
  // Find our descriptor through /proc and read its open flags (octal; 02000000 = close-on-exec).
  bool seen = false;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (fs::read_symlink(entry.path(), ec) != root_ / "A.TXT") continue;
    std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
    std::string key;
    std::string flags;
    while (info >> key >> flags && key != "flags:") {
    }
    EXPECT_NE(std::stoul(flags, nullptr, 8) & 02000000u, 0u);
    seen = true;
  }
  EXPECT_TRUE(seen);
}

TEST_F(DosFileTest, ExclusiveLockWaitsForTheHolder) {
  WriteFile(root_ / "Shared.Log", "");
  auto [error, holder] = DosFile::Open("C:\\SHARED.LOG", DosFile::Mode::kAppend);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(holder.LockExclusive(), 0);
  std::atomic<bool> acquired{false};
  std::thread waiter([&] {
    auto [open_error, second] = DosFile::Open("C:\\SHARED.LOG", DosFile::Mode::kAppend);
    ASSERT_EQ(open_error, 0);
    EXPECT_EQ(second.LockExclusive(), 0);
    acquired = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_FALSE(acquired.load());  // the holder still has it
  EXPECT_EQ(holder.Close(), 0);
  waiter.join();
  EXPECT_TRUE(acquired.load());
}

using testing_support::SmallDisk;

// Opens that must not block: a FIFO without a writer or reader and a device are refused at once
// when only a regular file will do; a regular file, also through a link, is taken.
TEST_F(DosFileTest, RegularOnlyRefusesFifosAndDevicesWithoutBlocking) {
  ASSERT_EQ(mkfifo((root_ / "PIPE").c_str(), 0600), 0);
  WriteFile(root_ / "REAL.TXT", "text");
  fs::create_symlink(root_ / "REAL.TXT", root_ / "LINK.TXT");
  const struct {
    const char* name;
    DosFile::Mode mode;
    int error;
  } cases[] = {
      {"C:\\PIPE", DosFile::Mode::kRead, dos::kAccessDenied},
      {"C:\\PIPE", DosFile::Mode::kCreate, dos::kAccessDenied},
      {"C:\\PIPE", DosFile::Mode::kAppend, dos::kAccessDenied},
      {"C:\\PIPE", DosFile::Mode::kReadAppend, dos::kAccessDenied},
      {"C:\\DEV\\NULL", DosFile::Mode::kRead, dos::kAccessDenied},
      {"C:\\DEV\\NULL", DosFile::Mode::kAppend, dos::kAccessDenied},
      {"C:\\REAL.TXT", DosFile::Mode::kRead, dos::kOk},
      {"C:\\LINK.TXT", DosFile::Mode::kReadAppend, dos::kOk},
  };
  fs::create_directory(root_ / "DEV");
  ASSERT_EQ(
      mknod((root_ / "DEV" / "NULL").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 || errno == EPERM,
      true);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(static_cast<int>(c.mode)));
    if (std::string_view(c.name).starts_with("C:\\DEV") && !fs::exists(root_ / "DEV" / "NULL"))
      continue;  // no device node without root
    auto opened = DosFile::Open(c.name, c.mode, DosFile::Kind::kRegularOnly);
    EXPECT_EQ(opened.error, c.error);
    EXPECT_EQ(opened.file.IsOpen(), c.error == dos::kOk);
  }
  // A regular file opened so reads and writes as usual (no non-blocking left behind).
  auto [error, file] =
      DosFile::Open("C:\\LINK.TXT", DosFile::Mode::kReadAppend, DosFile::Kind::kRegularOnly);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(file.ReadAll(), "text");
  EXPECT_EQ(file.AppendWhole("+more"), 0);
  EXPECT_EQ(ReadFile(root_ / "REAL.TXT"), "text+more");
  // Appending stays appending: what another writer added first is kept before our bytes.
  auto appending =
      DosFile::Open("C:\\REAL.TXT", DosFile::Mode::kAppend, DosFile::Kind::kRegularOnly);
  ASSERT_EQ(appending.error, 0);
  std::ofstream(root_ / "REAL.TXT", std::ios::app) << "|other";
  EXPECT_EQ(appending.file.Write("|ours"), 0);
  EXPECT_EQ(ReadFile(root_ / "REAL.TXT"), "text+more|other|ours");
  EXPECT_EQ(dos::ReadWholeFile("C:\\PIPE", DosFile::Kind::kRegularOnly).error, dos::kAccessDenied);
  EXPECT_EQ(dos::AppendToFile("C:\\PIPE", "x", DosFile::Kind::kRegularOnly), dos::kAccessDenied);
}

TEST_F(DosFileTest, ReplaceFilePutsTheWholeTextInPlace) {
  WriteFile(root_ / "Report.Txt", "old report");
  fs::permissions(root_ / "Report.Txt",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const std::string bytes("new\r\n\0\xFF", 7);
  EXPECT_EQ(dos::ReplaceFile("C:\\REPORT.TXT", bytes), 0);
  EXPECT_EQ(ReadFile(root_ / "Report.Txt"), bytes);
  EXPECT_EQ(fs::status(root_ / "Report.Txt").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(dos::ReplaceFile("C:\\NEW.TXT", "fresh"), 0);
  EXPECT_EQ(ReadFile(root_ / "NEW.TXT"), "fresh");
  // No temporary is left beside the target.
  EXPECT_EQ(std::distance(fs::directory_iterator(root_.path()), fs::directory_iterator()), 2);
}

// Either flush order leaves the same file in place: the whole text, the old permission bits, and
// no temporary beside it. (When the flush comes is seen only in a trace: killed_run_test.cpp.)
TEST_F(DosFileTest, ReplaceFileEitherFlushOrder) {
  const struct {
    const char* dir;
    dos::FlushOrder flush;
  } cases[] = {
      {"BEFORE", dos::FlushOrder::kBeforeRename},
      {"AFTER", dos::FlushOrder::kAfterRename},
  };
  const fs::perms kept = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dir);
    const fs::path dir = root_ / c.dir;
    fs::create_directory(dir);
    WriteFile(dir / "PCBFail.Txt", "There is a problem with OLD.ZIP\r\n");
    fs::permissions(dir / "PCBFail.Txt", kept);
    const std::string drive_dir = std::string("C:\\") + c.dir + "\\";
    const std::string bytes("There is a problem with NEW.ZIP\r\n\0\xFF", 35);
    EXPECT_EQ(
        dos::ReplaceFile(drive_dir + "PCBFAIL.TXT", bytes, dos::LinkTarget::kReplaceLink, c.flush),
        0);
    EXPECT_EQ(ReadFile(dir / "PCBFail.Txt"), bytes);
    EXPECT_EQ(fs::status(dir / "PCBFail.Txt").permissions(), kept);
    EXPECT_EQ(
        dos::ReplaceFile(drive_dir + "NEW.TXT", "fresh", dos::LinkTarget::kReplaceLink, c.flush),
        0);
    EXPECT_EQ(ReadFile(dir / "NEW.TXT"), "fresh");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
  }
}

// A writer killed between writing its new file and the rename leaves the file beside the target;
// the next replacement of that target removes it, but never a running writer's, another
// target's, or a directory of that name.
TEST_F(DosFileTest, ReplaceFileRemovesWhatAKilledWriterLeftBesideTheTarget) {
  const std::string running = ".UPDESC.1." + std::to_string(dos::CurrentProcessId()) + "-7";
  struct Entry {
    std::string name;
    bool leftover = false;
  } entries[] = {
      {".UPDESC.1.999999999-0", true},  // above the largest process id Linux hands out
      {running, false},
      {".UPDESC.2.999999999-0", false},
      {".UPDESC.1.x999999999-0", false},
  };
  for (const Entry& e : entries) WriteFile(root_ / e.name, "half a description");
  fs::create_directory(root_ / ".UPDESC.1.999999998-0");
  EXPECT_EQ(dos::ReplaceFile("C:\\UPDESC.1", "new"), 0);
  EXPECT_EQ(ReadFile(root_ / "UPDESC.1"), "new");
  for (const Entry& e : entries) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(fs::exists(root_ / e.name), !e.leftover);
  }
  EXPECT_TRUE(fs::is_directory(root_ / ".UPDESC.1.999999998-0"));
}

// A link planted under the name is replaced by the new file, and what it points to is left
// alone; a sysop's own link is followed only when asked for.
TEST_F(DosFileTest, ReplaceFileAndLinks) {
  WriteFile(root_ / "victim", "precious");
  fs::create_symlink(root_ / "victim", root_ / "SVALID.RPT");
  EXPECT_EQ(dos::ReplaceFile("C:\\SVALID.RPT", "report"), 0);
  EXPECT_EQ(ReadFile(root_ / "victim"), "precious");
  EXPECT_FALSE(fs::is_symlink(root_ / "SVALID.RPT"));
  EXPECT_EQ(ReadFile(root_ / "SVALID.RPT"), "report");

  fs::create_symlink("victim", root_ / "MINE.MSG");
  EXPECT_EQ(dos::ReplaceFile("C:\\MINE.MSG", "converted", dos::LinkTarget::kFollowLink), 0);
  EXPECT_TRUE(fs::is_symlink(root_ / "MINE.MSG"));
  EXPECT_EQ(ReadFile(root_ / "victim"), "converted");
}

TEST_F(DosFileTest, ReplaceFileRefusals) {
  WriteFile(root_ / "RO.TXT", "keep");
  fs::permissions(root_ / "RO.TXT", fs::perms::owner_read);
  fs::create_directory(root_ / "DIR");
  ASSERT_EQ(mkfifo((root_ / "PIPE").c_str(), 0600), 0);
  const struct {
    const char* name;
    int error;
  } cases[] = {
      {"C:\\RO.TXT", dos::kAccessDenied},
      {"C:\\DIR", dos::kAccessDenied},
      {"C:\\PIPE", dos::kAccessDenied},
      {"C:\\NODIR\\X.TXT", dos::kPathNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dos::ReplaceFile(c.name, "new"), c.error);
  }
  EXPECT_EQ(ReadFile(root_ / "RO.TXT"), "keep");
  EXPECT_EQ(std::distance(fs::directory_iterator(root_.path()), fs::directory_iterator()), 3);
}

// On a full disk the old file stays as it was and no temporary is left; an append that only
// half fits is taken back to the old end.
TEST(DosFileFullDisk, ReplaceAndAppendLeaveTheOldFile) {
  SmallDisk disk(64 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << disk.why_not();
  ScopedEnv drives("DOSDRIVES", "C=" + disk.path().string());
  const std::string old_text(4000, 'o');
  WriteFile(disk / "LOG.TXT", old_text);
  WriteFile(disk / "DESC.TXT", old_text);
  disk.Fill();

  EXPECT_EQ(dos::ReplaceFile("C:\\DESC.TXT", std::string(10000, 'n')), dos::kDiskFull);
  EXPECT_EQ(ReadFile(disk / "DESC.TXT"), old_text);
  EXPECT_EQ(std::distance(fs::directory_iterator(disk.path()), fs::directory_iterator()), 3);

  // The first 96 bytes still fit on the log's last page: a short write, then a full disk.
  EXPECT_EQ(dos::AppendToFile("C:\\LOG.TXT", std::string(5000, 'a')), dos::kDiskFull);
  EXPECT_EQ(ReadFile(disk / "LOG.TXT"), old_text);
  // What fits whole still goes in.
  EXPECT_EQ(dos::AppendToFile("C:\\LOG.TXT", "line\r\n"), 0);
  EXPECT_EQ(ReadFile(disk / "LOG.TXT"), old_text + "line\r\n");
}

TEST_F(DosFileTest, ReadWriteCreateKeepsWhatIsThere) {
  auto [error, file] = DosFile::Open("C:\\New.Ndx", DosFile::Mode::kReadWriteCreate);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(file.Seek(8), 0);
  ASSERT_EQ(file.Write("ab"), 0);
  ASSERT_EQ(file.Close(), 0);
  EXPECT_EQ(ReadFile(root_ / "New.Ndx"), std::string(8, '\0') + "ab");
  auto [again_error, again] = DosFile::Open("C:\\NEW.NDX", DosFile::Mode::kReadWriteCreate);
  ASSERT_EQ(again_error, 0);
  ASSERT_EQ(again.Write("x"), 0);
  ASSERT_EQ(again.Close(), 0);
  EXPECT_EQ(ReadFile(root_ / "New.Ndx"), "x" + std::string(7, '\0') + "ab");
}

// Create-new makes a file only where no name (in any case) is taken, and never writes through
// a link.
TEST_F(DosFileTest, CreateNewRefusesEveryTakenName) {
  WriteFile(root_ / "Taken.Txt", "kept");
  fs::create_directory(root_ / "ADIR");
  fs::create_symlink(root_ / "nowhere", root_ / "DANGLING");
  fs::create_symlink(root_ / "Taken.Txt", root_ / "LINK");
  const struct {
    const char* name;
    int error;
  } cases[] = {
      {"C:\\TAKEN.TXT", dos::kFileExists},    {"C:\\adir", dos::kFileExists},
      {"C:\\DANGLING", dos::kFileExists},     {"C:\\LINK", dos::kFileExists},
      {"C:\\NODIR\\NEW", dos::kPathNotFound}, {"C:\\Fresh.Dat", dos::kOk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto opened = DosFile::Open(c.name, DosFile::Mode::kCreateNew);
    EXPECT_EQ(opened.error, c.error);
    EXPECT_EQ(opened.file.IsOpen(), c.error == dos::kOk);
    if (opened.error == dos::kOk) {
      EXPECT_EQ(opened.file.Write("new"), 0);
      EXPECT_EQ(opened.file.Seek(0), 0);
      EXPECT_EQ(opened.file.ReadAll(), "new");
    }
  }
  EXPECT_EQ(ReadFile(root_ / "Taken.Txt"), "kept");
  EXPECT_FALSE(fs::exists(root_ / "nowhere"));
  EXPECT_EQ(DosFile::Open("C:\\FRESH.DAT", DosFile::Mode::kCreateNew).error, dos::kFileExists);
}

TEST_F(DosFileTest, RecordLockWaitIsBounded) {
  WriteFile(root_ / "MSGS", std::string(256, ' '));
  auto [error, holder] = DosFile::Open("C:\\MSGS", DosFile::Mode::kReadWrite);
  ASSERT_EQ(error, 0);
  auto [second_error, second] = DosFile::Open("C:\\MSGS", DosFile::Mode::kReadWrite);
  ASSERT_EQ(second_error, 0);
  ASSERT_EQ(holder.LockRecordsExclusive(0), 0);
  // Two open files of one process exclude each other.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(second.LockRecordsExclusive(200), 33);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  EXPECT_EQ(second.LockRecordsExclusive(0), 33);
  ASSERT_EQ(holder.UnlockRecords(), 0);
  EXPECT_EQ(second.LockRecordsExclusive(0), 0);
  // Closing another descriptor of the same file leaves the lock in place.
  EXPECT_EQ(holder.Close(), 0);
  auto [third_error, third] = DosFile::Open("C:\\MSGS", DosFile::Mode::kReadWrite);
  ASSERT_EQ(third_error, 0);
  EXPECT_EQ(third.LockRecordsExclusive(50), 33);
  EXPECT_EQ(second.Close(), 0);
  EXPECT_EQ(third.LockRecordsExclusive(0), 0);
  // Only a file open for writing takes the lock.
  auto [read_error, reader] = DosFile::Open("C:\\MSGS", DosFile::Mode::kRead);
  ASSERT_EQ(read_error, 0);
  EXPECT_NE(reader.LockRecordsExclusive(0), 0);
}

TEST_F(DosFileTest, RecordLockMeetsAnotherProgramsClassicRecordLock) {
  // A DOS emulator or file server maps a board's share locks to classic fcntl record locks;
  // python's lockf takes exactly such a lock, on bytes 0-9 only.
  WriteFile(root_ / "MSGS", std::string(256, ' '));
  const fs::path ready = root_ / "ready";
  std::thread other([&] {
    dos::RunHostProgram({"python3", "-c",
                         "import fcntl, os, sys, time\n"
                         "f = open(sys.argv[1], 'r+b')\n"
                         "fcntl.lockf(f, fcntl.LOCK_EX | fcntl.LOCK_NB, 10, 0)\n"
                         "open(sys.argv[2], 'w').close()\n"
                         "time.sleep(1)\n",
                         (root_ / "MSGS").string(), ready.string()});
  });
  for (int i = 0; i < 500 && !fs::exists(ready); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(fs::exists(ready));
  auto [error, file] = DosFile::Open("C:\\MSGS", DosFile::Mode::kReadWrite);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(file.LockRecordsExclusive(100), 33);
  EXPECT_EQ(file.LockRecordsExclusive(5000), 0);  // once the other program has ended
  other.join();
}

}  // namespace
