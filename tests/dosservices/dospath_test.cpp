#include "dosservices/dospath.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScopedCwd;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

// A small board: C: is the temporary directory, D: its DATA folder; the current directory is
// C:\PCB\Node1.
class DosPathTest : public ::testing::Test {
 protected:
  DosPathTest()
      : drives_("DOSDRIVES", "c=" + root_.path().string() + "; D=" + (root_ / "DATA").string()) {
    fs::create_directories(root_ / "PCB" / "Node1");
    fs::create_directories(root_ / "DATA" / "Sub");
    WriteFile(root_ / "PCB" / "File.Zip", "zip");
    WriteFile(root_ / "PCB" / "Node1" / "local.txt", "x");
    WriteFile(root_ / "PCB" / "Node1" / "DOTTED.", "x");
    WriteFile(root_ / "DATA" / "item.dat", "x");
    // Three spellings of one DOS name: the exact one wins, else the first in byte order.
    WriteFile(root_ / "PCB" / "abc.txt", "x");
    WriteFile(root_ / "PCB" / "Abc.txt", "x");
    WriteFile(root_ / "PCB" / "ABC.TXT", "x");
    cwd_.emplace(root_ / "PCB" / "Node1");
  }

  TempDir root_;
  ScopedEnv drives_;
  std::optional<ScopedCwd> cwd_;
};

TEST_F(DosPathTest, ABatchListsADirectoryOnce) {
  dos::DirectoryListings listings;
  const dos::ResolvedPath first = dos::ResolvePath("C:\\PCB\\FILE.ZIP", listings);
  EXPECT_EQ(first.host, root_ / "PCB" / "File.Zip");
  // Names that come later in the batch: one there as written is seen at once, one that needs
  // the case-insensitive search is looked for in the listing already read.
  WriteFile(root_ / "PCB" / "NEW.TXT", "x");
  WriteFile(root_ / "PCB" / "Later.txt", "x");
  const dos::ResolvedPath exact = dos::ResolvePath("C:\\PCB\\NEW.TXT", listings);
  EXPECT_TRUE(exact.exists);
  const dos::ResolvedPath listed = dos::ResolvePath("C:\\PCB\\LATER.TXT", listings);
  EXPECT_FALSE(listed.exists);
  // Without the batch's listings it is found.
  EXPECT_EQ(dos::ResolvePath("C:\\PCB\\LATER.TXT").host, root_ / "PCB" / "Later.txt");
  // The batch's answers are otherwise those of single lookups.
  for (const char* text : {"C:\\PCB\\ABC.TXT", "c:\\pcb\\abc.TXT", "LOCAL.TXT", "DOTTED.",
                           "C:\\PCB\\NODE1\\..\\FILE.ZIP", "C:\\PCB\\NONE\\X"}) {
    SCOPED_TRACE(text);
    const dos::ResolvedPath single = dos::ResolvePath(text);
    const dos::ResolvedPath batched = dos::ResolvePath(text, listings);
    EXPECT_EQ(batched.error, single.error);
    EXPECT_EQ(batched.host, single.host);
    EXPECT_EQ(batched.exists, single.exists);
  }
}

TEST_F(DosPathTest, ResolvesOverDriveMapCaseSeparatorsAndRelativePaths) {
  const std::string long_name(120, 'L');
  WriteFile(root_ / "PCB" / (std::string(120, 'l')), "long");
  fs::create_directory_symlink("Node1", root_ / "PCB" / "ToNode");
  fs::create_symlink("File.Zip", root_ / "PCB" / "ToFile");
  fs::create_symlink("nowhere", root_ / "PCB" / "Dangling");
  struct Case {
    const char* dos;
    int error;
    std::string host;  // relative to the temporary directory
    bool exists;
  };
  const Case cases[] = {
      {"C:\\PCB\\FILE.ZIP", 0, "PCB/File.Zip", true},
      {"c:/pcb/file.zip", 0, "PCB/File.Zip", true},
      {"C:\\PCB/file.ZIP", 0, "PCB/File.Zip", true},
      {"LOCAL.TXT", 0, "PCB/Node1/local.txt", true},
      {"..\\FILE.ZIP", 0, "PCB/File.Zip", true},
      {".\\..\\.\\File.zip", 0, "PCB/File.Zip", true},
      {"\\PCB\\FILE.ZIP", 0, "PCB/File.Zip", true},
      {"/pcb/node1/", 0, "PCB/Node1", true},
      {"C:", 0, "PCB/Node1", true},  // the drive's current directory
      {"C:LOCAL.TXT", 0, "PCB/Node1/local.txt", true},
      {"D:ITEM.DAT", 0, "DATA/item.dat", true},  // D: does not hold the current dir
      {"d:\\sub\\", 0, "DATA/Sub", true},
      // A missing last component keeps its case as written.
      {"\\PCB\\New.Txt", 0, "PCB/New.Txt", false},
      {"C:\\PCB\\PCBFail.Txt", 0, "PCB/PCBFail.Txt", false},
      // Exact spelling first, then the first case-insensitive match in byte order.
      // A name that ends in dots is the name without them, as on DOS.
      {"C:\\PCB\\FILE.ZIP.", 0, "PCB/File.Zip", true},
      {"C:\\PCB\\NODE1.\\LOCAL.TXT", 0, "PCB/Node1/local.txt", true},
      {"C:\\PCB\\UPDESC.", 0, "PCB/UPDESC", false},
      {"C:\\PCB\\NODE1\\DOTTED.", 0, "PCB/Node1/DOTTED.", true},  // a host name with the dot
      {"\\PCB\\abc.txt", 0, "PCB/abc.txt", true},
      {"\\PCB\\Abc.txt", 0, "PCB/Abc.txt", true},
      {"\\PCB\\aBC.tXT", 0, "PCB/ABC.TXT", true},
      // ".." stops at the drive's host directory.
      {"C:\\..\\..\\PCB", 0, "PCB", true},
      {"..\\..\\..\\..\\..\\DATA\\ITEM.DAT", 0, "DATA/item.dat", true},
      {"D:\\..\\..\\ITEM.DAT", 0, "DATA/item.dat", true},
      {"", 2, "", false},
      {"Q:\\X.ZIP", 3, "", false},
      {"1:\\X.ZIP", 3, "", false},
      {"C:\\NOPE\\X.ZIP", 3, "", false},
      {"C:\\PCB\\FILE.ZIP\\X", 3, "", false},  // a file is not a directory on the way
      // Written as on the host all the way, or all but the last name, or not at the start.
      {"C:\\PCB\\Node1\\local.txt", 0, "PCB/Node1/local.txt", true},
      {"C:\\PCB\\Node1\\LOCAL.TXT", 0, "PCB/Node1/local.txt", true},
      {"C:\\PCB\\Node1\\Missing.Txt", 0, "PCB/Node1/Missing.Txt", false},
      {"C:\\pcb\\Node1\\local.txt", 0, "PCB/Node1/local.txt", true},
      {"C:\\pcb\\Node1\\Missing.Txt", 0, "PCB/Node1/Missing.Txt", false},
      {"C:\\PCB\\Node1\\NONE\\X", 3, "", false},
      // Links: one to a directory leads on; a dangling one is there itself, but no way through.
      {"C:\\PCB\\ToNode\\local.txt", 0, "PCB/ToNode/local.txt", true},
      {"C:\\PCB\\TONODE\\LOCAL.TXT", 0, "PCB/ToNode/local.txt", true},
      {"C:\\PCB\\ToNode\\Missing.Txt", 0, "PCB/ToNode/Missing.Txt", false},
      {"C:\\PCB\\Dangling", 0, "PCB/Dangling", true},
      {"C:\\PCB\\Dangling\\X", 3, "", false},
      {"C:\\PCB\\ToFile", 0, "PCB/ToFile", true},
      {"C:\\PCB\\ToFile\\X", 3, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dos);
    dos::ResolvedPath got = dos::ResolvePath(c.dos);
    EXPECT_EQ(got.error, c.error);
    if (c.error != 0) continue;
    EXPECT_EQ(got.host, root_ / c.host);
    EXPECT_EQ(got.exists, c.exists);
  }
  dos::ResolvedPath long_path = dos::ResolvePath("C:\\PCB\\" + long_name);
  EXPECT_EQ(long_path.error, 0);
  EXPECT_TRUE(long_path.exists);
  EXPECT_EQ(long_path.host, root_ / "PCB" / std::string(120, 'l'));
}

TEST_F(DosPathTest, TextEndsAtZeroByte) {
  dos::ResolvedPath got = dos::ResolvePath(std::string("\\PCB\\FILE.ZIP\0junk", 18));
  EXPECT_EQ(got.error, 0);
  EXPECT_EQ(got.host, root_ / "PCB" / "File.Zip");
}

TEST_F(DosPathTest, RootedPathUsesLongestDriveHoldingCurrentDirectory) {
  ScopedCwd in_data(root_ / "DATA" / "Sub");
  dos::ResolvedPath got = dos::ResolvePath("\\ITEM.DAT");
  EXPECT_EQ(got.error, 0);
  EXPECT_EQ(got.host, root_ / "DATA" / "item.dat");
  // The same current directory seen through C: would be C:\DATA\Sub, but D: is longer.
  EXPECT_EQ(dos::CurrentDosDirectory(), "D:\\Sub");
}

TEST(DosPathDefaults, UnmappedCIsHostRootAndOtherLettersAreInvalid) {
  TempDir dir;
  WriteFile(dir / "Readme.Txt", "x");
  ScopedEnv drives("DOSDRIVES", std::nullopt);
  std::string dos = "C:" + dir.path().string() + "/README.TXT";
  dos::ResolvedPath got = dos::ResolvePath(dos);
  EXPECT_EQ(got.error, 0);
  EXPECT_EQ(got.host, dir / "Readme.Txt");
  EXPECT_EQ(dos::ResolvePath("D:\\X").error, 3);
  EXPECT_EQ(dos::DriveRoot('c'), fs::path("/"));
  EXPECT_EQ(dos::DriveRoot('D'), std::nullopt);
  EXPECT_EQ(dos::HostToDosPath("/etc/passwd"), "C:\\etc\\passwd");
  EXPECT_EQ(dos::ResolvePath("").error, 2);
}

TEST(DosPathDefaults, ParsesDriveMapEntries) {
  ScopedEnv drives("DOSDRIVES", " e=/srv/one/ ;junk;F=;g=/srv/two;E=/srv/three;;h:/x");
  EXPECT_EQ(dos::DriveRoot('E'), fs::path("/srv/three"));  // a later entry wins
  EXPECT_EQ(dos::DriveRoot('g'), fs::path("/srv/two"));
  EXPECT_EQ(dos::DriveRoot('F'), std::nullopt);
  EXPECT_EQ(dos::DriveRoot('H'), std::nullopt);
  EXPECT_EQ(dos::DriveRoot('C'), fs::path("/"));
  EXPECT_EQ(dos::DriveRoot('*'), std::nullopt);
}

TEST(DosPathDefaults, DriveMapProblemsNameEachBadEntry) {
  TempDir dir;
  WriteFile(dir / "FILE", "x");
  const std::string root = dir.path().string();
  struct Case {
    std::optional<std::string> value;
    std::vector<std::string> problems;
  };
  const Case cases[] = {
      {std::nullopt, {}},
      {"", {}},
      {"C=" + root + "; ;d=" + root + "/;", {}},
      {"C:" + root, {"DOSDRIVES entry \"C:" + root + "\" is not LETTER=DIRECTORY"}},
      {"C=" + root + ",D=/x", {"DOSDRIVES drive C: directory " + root + ",D=/x is missing"}},
      {"1=" + root + ";CC=/x",
       {"DOSDRIVES entry \"1=" + root + "\" is not LETTER=DIRECTORY",
        "DOSDRIVES entry \"CC=/x\" is not LETTER=DIRECTORY"}},
      {"E=", {"DOSDRIVES entry \"E=\" is not LETTER=DIRECTORY"}},
      {"E=" + root + "/FILE", {"DOSDRIVES drive E: " + root + "/FILE is not a directory"}},
      {"e=" + root + "/GONE", {"DOSDRIVES drive E: directory " + root + "/GONE is missing"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.value_or("(unset)"));
    ScopedEnv drives("DOSDRIVES", c.value);
    EXPECT_EQ(dos::DriveMapProblems(), c.problems);
  }
}

TEST(DosPathDefaults, DriveOfPathSaysWhatDosdrivesMakesOfThePath) {
  TempDir dir;
  TempDir elsewhere;  // a current directory that no drive holds
  fs::create_directories(dir / "NODE");
  const std::string root = dir.path().string();
  struct Case {
    std::optional<std::string> drives;
    fs::path cwd;
    const char* path;
    char letter;
    bool mapped;
    std::optional<fs::path> root;  // nothing: the current directory
    bool drives_set;
    std::string mapped_letters;
  };
  const Case cases[] = {
      {std::nullopt, dir / "NODE", "C:\\PCB\\CALLER1", 'C', false, fs::path("/"), false, ""},
      {"", dir / "NODE", "C:\\PCB\\CALLER1", 'C', false, fs::path("/"), false, ""},
      {" ; ;", dir / "NODE", "C:\\PCB\\CALLER1", 'C', false, fs::path("/"), false, ""},
      // Relative and rooted texts lie on the drive of the current directory: the host root too.
      {std::nullopt, dir / "NODE", "CALLER1", 'C', false, fs::path("/"), false, ""},
      {std::nullopt, dir / "NODE", "\\PCB\\CALLER1", 'C', false, fs::path("/"), false, ""},
      // Entries that are no LETTER=DIRECTORY map nothing.
      {"C:" + root, dir / "NODE", "c:/pcb/caller1", 'C', false, fs::path("/"), true, ""},
      {"D=" + root, dir / "NODE", "C:\\PCB\\CALLER1", 'C', false, fs::path("/"), true, "D"},
      {"D=" + root, dir / "NODE", "d:\\PCB\\CALLER1", 'D', true, dir.path(), true, "D"},
      {"D=" + root, dir / "NODE", "D:CALLER1", 'D', true, dir.path(), true, "D"},
      {"D=" + root, dir / "NODE", "CALLER1", 'D', true, dir.path(), true, "D"},
      {"C=" + root, dir / "NODE", "Q:\\X.ZIP", 'Q', false, fs::path(), true, "C"},
      {"C=" + root, dir / "NODE", "1:\\X.ZIP", '1', false, fs::path(), true, "C"},
      // The longest drive holding the current directory.
      {"e=" + root + "/NODE;C=" + root, dir / "NODE", "CALLER1", 'E', true, dir / "NODE", true,
       "CE"},
      {"C=" + root, elsewhere.path(), "CALLER1", 0, false, std::nullopt, true, "C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drives.value_or("(unset)") + " " + c.cwd.string() + " " + c.path);
    ScopedEnv drives("DOSDRIVES", c.drives);
    ScopedCwd cwd(c.cwd);
    const dos::PathDrive drive = dos::DriveOfPath(c.path);
    EXPECT_EQ(drive.letter, c.letter);
    EXPECT_EQ(drive.mapped, c.mapped);
    EXPECT_EQ(drive.root, c.root.value_or(fs::current_path()));
    EXPECT_EQ(drive.drives_set, c.drives_set);
    EXPECT_EQ(drive.mapped_letters, c.mapped_letters);
  }
}

TEST_F(DosPathTest, HostToDosPathPicksLongestDrive) {
  struct Case {
    fs::path host;
    std::optional<std::string> dos;
  };
  const Case cases[] = {
      {root_ / "PCB" / "File.Zip", "C:\\PCB\\File.Zip"},
      {root_ / "DATA" / "item.dat", "D:\\item.dat"},
      {root_ / "DATA", "D:\\"},
      {root_.path(), "C:\\"},
      {root_ / "PCB" / ".." / "DATA" / "Sub", "D:\\Sub"},
      {"/", std::nullopt},  // C: is mapped, so no drive holds the host root
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host.string());
    EXPECT_EQ(dos::HostToDosPath(c.host), c.dos);
  }
}

TEST_F(DosPathTest, ChangeDirectoryFollowsDosNames) {
  EXPECT_EQ(dos::CurrentDosDirectory(), "C:\\PCB\\Node1");
  EXPECT_EQ(dos::ChangeDirectory("..\\..\\data\\SUB"), 0);
  EXPECT_EQ(fs::current_path(), root_ / "DATA" / "Sub");
  EXPECT_EQ(dos::ChangeDirectory("C:\\NOPE"), 3);
  EXPECT_EQ(dos::ChangeDirectory("Q:\\"), 3);
  EXPECT_EQ(dos::ChangeDirectory("C:\\PCB\\FILE.ZIP"), 3);
  EXPECT_EQ(fs::current_path(), root_ / "DATA" / "Sub");
}

}  // namespace
