/*
 * Tests the file services through DOS names on a drive map where C: is a fresh temporary directory
 * holding PCB. Each test lays out files by host path, calls a service with a DOS name (often in
 * another case or with forward slashes), then checks both the DOS result code and what changed on
 * the host. Codes 2, 3 and 5 mark a missing file, a missing directory on the way, and a refusal;
 * MakeDir reports -1 and RemoveTree any nonzero on failure. Names resolve case-insensitively,
 * while a name that does not exist yet keeps its case as written.
 */
#include "dosservices/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "dosservices/crc32.h"
#include "dosservices/find.h"
#include "support/filetime.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using testing_support::LocalStamp;
using testing_support::ReadFile;
using testing_support::ScopedCwd;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

// The seed fixes the sequence, so a failing case gets the same bytes on every run; each 32-bit
// draw is cut to its low byte by the char cast.
std::string RandomBytes(std::size_t length, unsigned seed) {
  std::mt19937 gen(seed);
  std::string bytes(length, '\0');
  for (char& c : bytes) c = static_cast<char>(gen());
  return bytes;
}

// Only the three write bits are cleared; read and search bits stay, so a directory made read-only
// can still be listed and entered, though the host forbids adding or removing its entries.
void MakeReadOnly(const fs::path& path) {
  fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

// C: is a fresh temporary directory.
class FilesTest : public ::testing::Test {
 protected:
  // root_ is declared before drives_, so it is built first and its path is valid here; swapping
  // the two fields would read an unbuilt TempDir.
  FilesTest() : drives_("DOSDRIVES", "C=" + root_.path().string()) {
    fs::create_directories(root_ / "PCB");
  }

  TempDir root_;
  ScopedEnv drives_;
};

// X is kept as the last check because an empty name must not resolve to the current directory or
// the drive root; if it did, DeleteFile or RemoveTree could hit real entries.
TEST_F(FilesTest, EmptyNameIsFileNotFoundEverywhere) {
  WriteFile(root_ / "PCB" / "X", "x");
  EXPECT_FALSE(dos::FileExists(""));
  EXPECT_EQ(dos::DeleteFile(""), 2);
  EXPECT_EQ(dos::CopyFile("", "C:\\PCB\\Y"), 2);
  EXPECT_EQ(dos::CopyFile("C:\\PCB\\X", ""), 2);
  EXPECT_EQ(dos::RenameFile("", "C:\\PCB\\Y"), 2);
  EXPECT_EQ(dos::RenameFile("C:\\PCB\\X", ""), 2);
  EXPECT_EQ(dos::GetFileDate("").error, 2);
  EXPECT_EQ(dos::GetFileSize("").error, 2);
  EXPECT_EQ(dos::FileCrc32("").error, 2);
  EXPECT_EQ(dos::MakeDir(""), -1);
  EXPECT_NE(dos::RemoveTree(""), 0);
  EXPECT_TRUE(fs::exists(root_ / "PCB" / "X"));
}

// Only a real file counts: a directory, a name on the unmapped drive Q:, and a link whose target
// is missing all give false.
TEST_F(FilesTest, FileExistsOnlyForReadableFiles) {
  WriteFile(root_ / "PCB" / "PCBFail.Txt", "x");
  fs::create_symlink(root_ / "PCB" / "missing", root_ / "PCB" / "dangling");
  struct Case {
    const char* name;
    bool exists;
  };
  const Case cases[] = {
      {"C:\\PCB\\PCBFAIL.TXT", true}, {"c:/pcb/pcbfail.txt", true}, {"C:\\PCB", false},
      {"C:\\PCB\\NONE.TXT", false},   {"Q:\\PCBFAIL.TXT", false},   {"C:\\PCB\\DANGLING", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(dos::FileExists(c.name), c.exists);
  }
}

TEST_F(FilesTest, DeleteFile) {
  WriteFile(root_ / "PCB" / "Upload.Zip", "x");
  WriteFile(root_ / "PCB" / "Locked.Txt", "x");
  MakeReadOnly(root_ / "PCB" / "Locked.Txt");
  WriteFile(root_ / "target.txt", "kept");
  // The link and its target both lie inside C:, so the later delete tests only whether the link
  // itself or its target goes.
  fs::create_symlink(root_ / "target.txt", root_ / "PCB" / "link.txt");

  EXPECT_EQ(dos::DeleteFile("C:\\PCB\\UPLOAD.ZIP"), 0);
  EXPECT_FALSE(fs::exists(root_ / "PCB" / "Upload.Zip"));
  // A second delete of the same name finds nothing and gives 2, not 0.
  EXPECT_EQ(dos::DeleteFile("C:\\PCB\\UPLOAD.ZIP"), 2);
  EXPECT_EQ(dos::DeleteFile("C:\\NOPE\\UPLOAD.ZIP"), 3);
  EXPECT_EQ(dos::DeleteFile("C:\\PCB"), 5);
  // The asterisks are a literal name here, matching nothing, so the answer is file not found
  // rather than a pattern delete.
  EXPECT_EQ(dos::DeleteFile("C:\\PCB\\*.*"), 2);  // no wildcards
  // A read-only file is refused as DOS refuses it (even when the host user could delete it).
  EXPECT_EQ(dos::DeleteFile("C:\\PCB\\LOCKED.TXT"), 5);
  EXPECT_TRUE(fs::exists(root_ / "PCB" / "Locked.Txt"));
  // A link goes; what it points to stays.
  EXPECT_EQ(dos::DeleteFile("C:\\PCB\\LINK.TXT"), 0);
  EXPECT_FALSE(fs::is_symlink(root_ / "PCB" / "link.txt"));
  EXPECT_EQ(ReadFile(root_ / "target.txt"), "kept");
}

TEST_F(FilesTest, CopyFileReplacesDestinationAndKeepsSourceDate) {
  // Larger than one 16 KiB block and not a multiple of it.
  const std::string bytes = RandomBytes(5 * 16384 + 123, 7);
  WriteFile(root_ / "PCB" / "Source.Zip", bytes);
  // An even seconds value, so the two-second rounding of DOS time cannot alter the stamp the copy
  // must carry over.
  testing_support::SetLocalMtime(root_ / "PCB" / "Source.Zip", {1994, 3, 5, 13, 14, 16});
  // The old destination (300000 bytes) is longer than the source; the byte-for-byte check below
  // fails unless the copy truncates it.
  WriteFile(root_ / "PCB" / "Dest.Zip", std::string(300000, 'x'));

  EXPECT_EQ(dos::CopyFile("C:\\PCB\\SOURCE.ZIP", "C:\\PCB\\DEST.ZIP"), 0);
  EXPECT_EQ(ReadFile(root_ / "PCB" / "Dest.Zip"), bytes);
  EXPECT_EQ(testing_support::LocalMtime(root_ / "PCB" / "Dest.Zip"),
            (LocalStamp{1994, 3, 5, 13, 14, 16}));
  // On a case-sensitive host, the absence of DEST.ZIP shows the name resolved to the existing
  // Dest.Zip instead of creating a second file.
  EXPECT_FALSE(fs::exists(root_ / "PCB" / "DEST.ZIP"));  // the existing name was used

  // A new destination takes the name as written; an empty source gives an empty copy.
  WriteFile(root_ / "PCB" / "empty", "");
  EXPECT_EQ(dos::CopyFile("C:\\PCB\\EMPTY", "C:\\PCB\\New.Dat"), 0);
  EXPECT_EQ(ReadFile(root_ / "PCB" / "New.Dat"), "");
}

TEST(FilesOnHostTest, CopyFileCopiesFilesThatReportNoSize) {
  // /proc files claim size 0 yet hold text; the copy must not stop at the claimed size.
  TempDir dir;
  // With DOSDRIVES unset C: is the host root, so "C:" joined to an absolute host path names that
  // host file.
  ScopedEnv drives("DOSDRIVES", std::nullopt);
  EXPECT_EQ(dos::CopyFile("C:\\proc\\version", "C:" + (dir / "version").string()), 0);
  const std::string copied = ReadFile(dir / "version");
  EXPECT_FALSE(copied.empty());
  EXPECT_EQ(copied, ReadFile("/proc/version"));
}

TEST_F(FilesTest, CopyFileFailures) {
  WriteFile(root_ / "PCB" / "Source.Zip", "source");
  WriteFile(root_ / "PCB" / "Locked.Zip", "locked");
  MakeReadOnly(root_ / "PCB" / "Locked.Zip");
  struct Case {
    const char* from;
    const char* to;
    int error;
  };
  const Case cases[] = {
      {"C:\\PCB\\NONE.ZIP", "C:\\PCB\\X.ZIP", 2},
      {"C:\\NOPE\\NONE.ZIP", "C:\\PCB\\X.ZIP", 3},
      {"C:\\PCB\\SOURCE.ZIP", "C:\\NOPE\\X.ZIP", 3},
      {"C:\\PCB", "C:\\PCB\\X.ZIP", 5},
      {"C:\\PCB\\SOURCE.ZIP", "C:\\PCB", 5},
      {"C:\\PCB\\SOURCE.ZIP", "C:\\PCB\\LOCKED.ZIP", 5},
      // Copying a file onto itself would truncate it: refused, the file untouched.
      {"C:\\PCB\\SOURCE.ZIP", "c:\\pcb\\source.zip", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    EXPECT_EQ(dos::CopyFile(c.from, c.to), c.error);
  }
  // After every failing case the source and the read-only file hold their original bytes, and no
  // X.ZIP was left by a half-done copy.
  EXPECT_EQ(ReadFile(root_ / "PCB" / "Source.Zip"), "source");
  EXPECT_EQ(ReadFile(root_ / "PCB" / "Locked.Zip"), "locked");
  EXPECT_FALSE(fs::exists(root_ / "PCB" / "X.ZIP"));
}

TEST_F(FilesTest, RenameFileNeverOverwrites) {
  WriteFile(root_ / "PCB" / "Old.Txt", "old");
  WriteFile(root_ / "PCB" / "PCBFail.Txt", "existing");
  fs::create_directories(root_ / "PCB" / "Sub");

  // Onto an existing name, in any case: error 5, both files kept.
  EXPECT_EQ(dos::RenameFile("C:\\PCB\\OLD.TXT", "C:\\PCB\\PCBFAIL.TXT"), 5);
  EXPECT_EQ(dos::RenameFile("C:\\PCB\\OLD.TXT", "C:\\PCB\\PCBFail.Txt"), 5);
  EXPECT_EQ(ReadFile(root_ / "PCB" / "Old.Txt"), "old");
  EXPECT_EQ(ReadFile(root_ / "PCB" / "PCBFail.Txt"), "existing");

  EXPECT_EQ(dos::RenameFile("C:\\PCB\\NONE.TXT", "C:\\PCB\\X.TXT"), 2);
  EXPECT_EQ(dos::RenameFile("C:\\PCB\\OLD.TXT", "C:\\NOPE\\X.TXT"), 3);
  // A move into another directory of the drive; the new name keeps its written case.
  EXPECT_EQ(dos::RenameFile("c:\\pcb\\old.txt", "C:\\PCB\\SUB\\Moved.Txt"), 0);
  EXPECT_FALSE(fs::exists(root_ / "PCB" / "Old.Txt"));
  EXPECT_EQ(ReadFile(root_ / "PCB" / "Sub" / "Moved.Txt"), "old");
}

TEST_F(FilesTest, CreateDirectoryAndMakeDir) {
  EXPECT_EQ(dos::CreateDirectory("C:\\PCB\\Work"), 0);
  EXPECT_TRUE(fs::is_directory(root_ / "PCB" / "Work"));
  // WORK resolves to the Work just made, so the second create is a refusal (5), not a new
  // directory with a different case.
  EXPECT_EQ(dos::CreateDirectory("C:\\PCB\\WORK"), 5);
  EXPECT_EQ(dos::CreateDirectory("C:\\NOPE\\WORK"), 3);
  EXPECT_EQ(dos::CreateDirectory("Q:\\WORK"), 3);
  EXPECT_EQ(dos::MakeDir("C:\\PCB\\SIFT.DIR"), 0);
  EXPECT_TRUE(fs::is_directory(root_ / "PCB" / "SIFT.DIR"));
  // MakeDir gives only -1 for every failure, where CreateDirectory distinguishes 5 from 3.
  EXPECT_EQ(dos::MakeDir("C:\\PCB\\sift.dir"), -1);
  EXPECT_EQ(dos::MakeDir("C:\\NOPE\\X"), -1);
}

TEST_F(FilesTest, RemoveTreeTakesReadOnlyEntriesAndNeverFollowsLinks) {
  const fs::path tree = root_ / "PCB" / "SIFT.DIR";
  fs::create_directories(tree / "Level1" / "Level2");
  fs::create_directories(tree / "Locked");
  WriteFile(tree / "top.zip", "x");
  WriteFile(tree / ".hidden", "x");
  WriteFile(tree / "Level1" / "ro.txt", "x");
  WriteFile(tree / "Level1" / "Level2" / "deep.txt", "x");
  WriteFile(tree / "Locked" / "inside.txt", "x");
  MakeReadOnly(tree / "top.zip");
  MakeReadOnly(tree / "Level1" / "ro.txt");
  MakeReadOnly(tree / "Level1" / "Level2" / "deep.txt");
  // The read-only directory, the read-only files and the hidden dot file must all be removed even
  // so; RemoveTree is expected to return 0 with nothing left.
  MakeReadOnly(tree / "Locked");  // a read-only directory with a file in it
  // Links out of the tree: to a directory and to a file, both outside.
  const fs::path outside = root_ / "Outside";
  fs::create_directories(outside / "Keep");
  WriteFile(outside / "Keep" / "precious.txt", "precious");
  // If RemoveTree descended into this link it would delete precious.txt in Outside; the check
  // after the call shows the link was removed, not followed.
  fs::create_directory_symlink(outside, tree / "Level1" / "to_outside");
  fs::create_symlink(outside / "Keep" / "precious.txt", tree / "file_link");

  const fs::path cwd = root_ / "PCB";
  ScopedCwd in(cwd);
  // A relative name, resolved against the current directory C:\PCB.
  EXPECT_EQ(dos::RemoveTree("SIFT.DIR"), 0);
  // symlink_status is used so that a leftover dangling link at the tree's name would still count
  // as existing.
  EXPECT_FALSE(fs::exists(fs::symlink_status(tree)));
  EXPECT_EQ(ReadFile(outside / "Keep" / "precious.txt"), "precious");
  // The call must leave the process in the directory it started in.
  EXPECT_EQ(fs::current_path(), cwd);
  EXPECT_TRUE(fs::is_directory(root_ / "PCB"));
}

TEST_F(FilesTest, RemoveTreeRefusals) {
  const fs::path tree = root_ / "PCB" / "Tree";
  fs::create_directories(tree / "Sub");
  WriteFile(tree / "a.txt", "x");
  WriteFile(root_ / "PCB" / "file.txt", "x");
  {
    // The current directory lies in the tree: nothing is removed.
    ScopedCwd in(tree / "Sub");
    EXPECT_NE(dos::RemoveTree("C:\\PCB\\TREE"), 0);
    EXPECT_TRUE(fs::exists(tree / "a.txt"));
  }
  EXPECT_NE(dos::RemoveTree("C:\\PCB\\NONE"), 0);
  EXPECT_NE(dos::RemoveTree("C:\\PCB\\FILE.TXT"), 0);
  EXPECT_TRUE(fs::exists(root_ / "PCB" / "file.txt"));
  EXPECT_NE(dos::RemoveTree("Q:\\TREE"), 0);

  // A link named as the tree: the link goes, its target stays.
  fs::create_directory_symlink(tree, root_ / "PCB" / "TreeLink");
  EXPECT_EQ(dos::RemoveTree("C:\\PCB\\TREELINK"), 0);
  EXPECT_FALSE(fs::exists(fs::symlink_status(root_ / "PCB" / "TreeLink")));
  EXPECT_TRUE(fs::exists(tree / "a.txt"));
}

TEST_F(FilesTest, SetFileDateTakesTwoDigitYears) {
  WriteFile(root_ / "PCB" / "Upload.Zip", "x");
  struct Case {
    int month, day, year;
    LocalStamp want;
  };
  // Two-digit years 80 to 99 land in the 1900s and 0 to 79 in the 2000s: 79 gives 2079, 80 gives
  // 1980; four-digit years are taken as they are.
  const Case cases[] = {
      {5, 1, 94, {1994, 5, 1, 12, 0, 0}},     {5, 1, 5, {2005, 5, 1, 12, 0, 0}},
      {5, 1, 1996, {1996, 5, 1, 12, 0, 0}},   {12, 31, 0, {2000, 12, 31, 12, 0, 0}},
      {1, 1, 79, {2079, 1, 1, 12, 0, 0}},     {1, 1, 80, {1980, 1, 1, 12, 0, 0}},
      {2, 29, 2000, {2000, 2, 29, 12, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.year) + "-" + std::to_string(c.month));
    dos::SetFileDate("C:\\PCB\\UPLOAD.ZIP", c.month, c.day, c.year, 12, 0, 0);
    EXPECT_EQ(testing_support::LocalMtime(root_ / "PCB" / "Upload.Zip"), c.want);
    // Reading the date back through a lowercase name checks that GetFileDate returns the same
    // stamp SetFileDate wrote.
    dos::FileDateResult got = dos::GetFileDate("c:\\pcb\\upload.zip");
    EXPECT_EQ(got.error, 0);
    EXPECT_EQ(got.stamp, (dos::DateTime{c.want.year, c.want.month, c.want.day, 12, 0, 0}));
  }
  // Seconds are kept in twos, as a DOS time word holds them.
  dos::SetFileDate("C:\\PCB\\UPLOAD.ZIP", 7, 4, 1999, 23, 59, 59);
  EXPECT_EQ(testing_support::LocalMtime(root_ / "PCB" / "Upload.Zip"),
            (LocalStamp{1999, 7, 4, 23, 59, 58}));
}

TEST_F(FilesTest, SetFileDateLeavesFileAloneOnBadDateOrReadOnly) {
  WriteFile(root_ / "PCB" / "Upload.Zip", "x");
  WriteFile(root_ / "PCB" / "Locked.Zip", "x");
  const LocalStamp before{2001, 2, 3, 4, 5, 6};
  testing_support::SetLocalMtime(root_ / "PCB" / "Upload.Zip", before);
  testing_support::SetLocalMtime(root_ / "PCB" / "Locked.Zip", before);
  MakeReadOnly(root_ / "PCB" / "Locked.Zip");
  // Each row is month, day, year, hour, minute, second: month 13, April 31, February 29 of
  // non-leap 1995, month 0, day 0, year 2108, hour 24 and minute 60 all leave the stamp unchanged.
  const int bad[][6] = {{13, 1, 94, 12, 0, 0}, {4, 31, 94, 12, 0, 0}, {2, 29, 1995, 12, 0, 0},
                        {0, 1, 94, 12, 0, 0},  {1, 0, 94, 12, 0, 0},  {1, 1, 2108, 12, 0, 0},
                        {1, 1, 94, 24, 0, 0},  {1, 1, 94, 12, 60, 0}};
  for (const auto& b : bad) {
    SCOPED_TRACE(std::to_string(b[0]) + "/" + std::to_string(b[1]) + "/" + std::to_string(b[2]));
    dos::SetFileDate("C:\\PCB\\UPLOAD.ZIP", b[0], b[1], b[2], b[3], b[4], b[5]);
    EXPECT_EQ(testing_support::LocalMtime(root_ / "PCB" / "Upload.Zip"), before);
  }
  dos::SetFileDate("C:\\PCB\\LOCKED.ZIP", 5, 1, 94, 12, 0, 0);
  EXPECT_EQ(testing_support::LocalMtime(root_ / "PCB" / "Locked.Zip"), before);
  // SetFileDate returns nothing to check; the only effect to test is that no file is made for the
  // missing name.
  dos::SetFileDate("C:\\PCB\\NONE.ZIP", 5, 1, 94, 12, 0, 0);  // silently nothing
  EXPECT_FALSE(fs::exists(root_ / "PCB" / "NONE.ZIP"));
}

TEST_F(FilesTest, GetFileDateAndSize) {
  WriteFile(root_ / "PCB" / "Old.Zip", "12345");
  testing_support::SetLocalMtime(root_ / "PCB" / "Old.Zip", {1975, 6, 30, 8, 0, 0});
  dos::FileDateResult date = dos::GetFileDate("C:\\PCB\\OLD.ZIP");
  EXPECT_EQ(date.error, 0);
  // A host stamp from 1975 lies before the DOS epoch and is reported as 1980-01-01 00:00:00, the
  // earliest DOS date.
  EXPECT_EQ(date.stamp, (dos::DateTime{1980, 1, 1, 0, 0, 0}));  // before 1980
  EXPECT_EQ(dos::GetFileDate("C:\\PCB\\NONE.ZIP").error, 2);
  // A directory given where a file is expected is a refusal (5), not a missing file.
  EXPECT_EQ(dos::GetFileDate("C:\\PCB").error, 5);

  dos::FileSizeResult size = dos::GetFileSize("C:\\PCB\\OLD.ZIP");
  EXPECT_EQ(size.error, 0);
  EXPECT_EQ(size.size, 5u);
  EXPECT_EQ(dos::GetFileSize("C:\\NOPE\\OLD.ZIP").error, 3);
}

TEST_F(FilesTest, FileCrc32) {
  WriteFile(root_ / "PCB" / "empty", "");
  WriteFile(root_ / "PCB" / "check", "123456789");
  // Larger than the read buffer, so the CRC is carried across reads.
  const std::string big = RandomBytes((3 << 20) + 4321, 99);
  WriteFile(root_ / "PCB" / "big", big);

  dos::FileCrcResult empty = dos::FileCrc32("C:\\PCB\\EMPTY");
  EXPECT_EQ(empty.error, 0);
  // No bytes give a CRC of 0.
  EXPECT_EQ(empty.crc, 0u);
  dos::FileCrcResult check = dos::FileCrc32("C:\\PCB\\CHECK");
  EXPECT_EQ(check.error, 0);
  EXPECT_EQ(check.crc, 0xCBF43926u);
  dos::FileCrcResult whole = dos::FileCrc32("C:\\PCB\\BIG");
  EXPECT_EQ(whole.error, 0);
  EXPECT_EQ(whole.crc, dos::Crc32Reference(0, big.data(), big.size()));
  EXPECT_EQ(dos::FileCrc32("C:\\PCB\\NONE").error, 2);
  EXPECT_EQ(dos::FileCrc32("C:\\PCB").error, 5);

  // The read buffer is as large as the file, within bounds: sizes at both of its edges.
  for (const std::size_t size :
       {std::size_t{1}, std::size_t{4095}, std::size_t{4096}, std::size_t{4097},
        (std::size_t{1} << 20) - 1, std::size_t{1} << 20, (std::size_t{1} << 20) + 1}) {
    SCOPED_TRACE(size);
    const std::string bytes = RandomBytes(size, static_cast<unsigned>(size));
    WriteFile(root_ / "PCB" / "sized", bytes);
    const dos::FileCrcResult sized = dos::FileCrc32("C:\\PCB\\SIZED");
    EXPECT_EQ(sized.error, 0);
    EXPECT_EQ(sized.crc, dos::Crc32Reference(0, bytes.data(), bytes.size()));
  }
}

TEST_F(FilesTest, NamesLongerThanSeventyNineCharactersAreKeptWhole) {
  // Two names that agree in their first 79 characters: a cut would make them one file.
  const std::string dir = "C:\\PCB\\" + std::string(70, 'D');
  // The drive prefix and directory take 78 characters and the 60 F's bring it to 138, so both
  // names run to 142 characters and differ only after the 138th; any cut at 79 would merge them.
  const std::string first = dir + "\\" + std::string(60, 'F') + ".ONE";
  const std::string second = dir + "\\" + std::string(60, 'F') + ".TWO";
  ASSERT_GT(first.size(), 79u);
  ASSERT_EQ(dos::CreateDirectory(dir), 0);
  WriteFile(root_ / "PCB" / std::string(70, 'D') / (std::string(60, 'F') + ".ONE"), "one");
  EXPECT_TRUE(dos::FileExists(first));
  EXPECT_FALSE(dos::FileExists(second));
  EXPECT_EQ(dos::CopyFile(first, second), 0);
  EXPECT_EQ(ReadFile(root_ / "PCB" / std::string(70, 'D') / (std::string(60, 'F') + ".TWO")),
            "one");
  dos::FindBuffer found;
  // Attribute 0 asks for plain files; the pattern must match in the full-length directory and
  // report the whole 64-character name.
  ASSERT_EQ(dos::FindFirst(found, dir + "\\*.TWO", 0), 0);
  EXPECT_EQ(dos::FoundName(found), std::string(60, 'F') + ".TWO");
  EXPECT_EQ(dos::DeleteFile(first), 0);
  EXPECT_TRUE(dos::FileExists(second));
  // RemoveTree on the long directory also shows the long names survive its walk.
  EXPECT_EQ(dos::RemoveTree(dir), 0);
}

}  // namespace
