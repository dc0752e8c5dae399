// The three extractors (dos-unzip, dos-lha e, dos-arj e) with the real tools, over archives made
// by the real archivers or written byte by byte where a hostile one is needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "adapter_fixture.h"
#include "support/archive_edits.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using adapter_test::Member;
using adapter_test::RunAdapter;
using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

struct Kind {
  const char* name;
  const char* program;
  std::vector<std::string> command;  // what the upload tester puts before archive and target
  const char* extension;
  // Makes an archive of src's A.TXT and B.DAT with the real archiver, stored uncompressed.
  std::vector<std::string> make;
  std::function<std::string(const std::vector<Member>&, std::time_t)> write;
  bool links;  // whether the written archive can hold symbolic links
};

const Kind kKinds[] = {
    {"ZIP", "dos-unzip", {"-o"}, "ZIP", {"zip", "-q", "-0"}, adapter_test::ZipArchive, true},
    {"LZH", "dos-lha", {"e", "/m"}, "LZH", {"jlha", "az"}, adapter_test::LzhArchive, true},
    {"ARJ",
     "dos-arj",
     {"e", "-iy"},
     "ARJ",
     {"arj", "a", "-y", "-m0"},
     adapter_test::ArjArchive,
     false},
};

const std::time_t kWhen = adapter_test::Stamp(2001, 2, 3, 4, 5, 6);

class Extraction : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(tmp_ / "WORK");
    fs::create_directories(tmp_ / "UP");
    fs::create_directories(tmp_ / "SRC");
    fs::create_directories(tmp_ / "OUTSIDE");
    WriteFile(tmp_ / "SRC" / "A.TXT", "first member, fine data here\r\n");
    WriteFile(tmp_ / "SRC" / "B.DAT", std::string(300, 'b'));
    adapter_test::SetMtime(tmp_ / "SRC" / "A.TXT", kWhen);
    adapter_test::SetMtime(tmp_ / "SRC" / "B.DAT", kWhen + 3600);
  }

  // Makes UP\<stem>.<ext> from SRC with the real archiver.
  fs::path MakeReal(const Kind& kind, const std::string& stem) {
    fs::path archive = tmp_ / "UP" / (stem + "." + kind.extension);
    std::vector<std::string> argv = kind.make;
    argv.push_back(archive.string());
    argv.push_back("A.TXT");
    argv.push_back("B.DAT");
    EXPECT_EQ(adapter_test::RunTool(tmp_ / "SRC", argv), 0) << kind.name;
    return archive;
  }

  adapter_test::RunResult Extract(const Kind& kind, const std::string& archive,
                                  const std::string& target = "C:\\WORK\\") {
    std::vector<std::string> args = kind.command;
    args.push_back(archive);
    args.push_back(target);
    return RunAdapter(tmp_.path(), kind.program, args);
  }

  TempDir tmp_;
  ScopedEnv drives_{"DOSDRIVES", "C=" + tmp_.path().string()};
};

TEST_F(Extraction, GoodArchiveExtractsWithDatesKept) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    fs::remove_all(tmp_ / "WORK");
    fs::create_directory(tmp_ / "WORK");
    MakeReal(kind, "GOOD");
    WriteFile(tmp_ / "WORK" / "a.txt", "old copy, kept");
    auto run = Extract(kind, std::string("C:\\UP\\good.") + kind.extension);
    EXPECT_EQ(run.code, 0) << run.output;
    // The existing a.txt is the same name to DOS as A.TXT: it stays, and the member gets a
    // distinct name. (The LZH reader writes the names of archives made on DOS in lower case.)
    EXPECT_EQ(adapter_test::UpperEntries(tmp_ / "WORK"),
              (std::vector<std::string>{"A.TXT", "A~1.TXT", "B.DAT"}));
    EXPECT_EQ(ReadFile(tmp_ / "WORK" / "a.txt"), "old copy, kept");
    const fs::path member = adapter_test::FindNoCase(tmp_ / "WORK", "A~1.TXT");
    EXPECT_EQ(ReadFile(member), "first member, fine data here\r\n");
    EXPECT_NEAR(adapter_test::Mtime(member), kWhen, 1);
    EXPECT_NEAR(adapter_test::Mtime(adapter_test::FindNoCase(tmp_ / "WORK", "B.DAT")), kWhen + 3600,
                1);
  }
}

// Level-3 LZH headers (4-byte size fields; no archiver on this machine writes them, so the
// archive is written here) extract like any other level; the directory part is dropped.
TEST_F(Extraction, LzhLevel3HeadersExtract) {
  WriteFile(tmp_ / "UP" / "LEVEL3.LZH",
            adapter_test::LzhArchiveOfLevel(
                {{"README.TXT", "read me\r\n"}, {"sub/dir/File.Dat", "data"}}, kWhen, 3));
  auto run = RunAdapter(tmp_.path(), "dos-lha", {"e", "/m", "C:\\UP\\LEVEL3.LZH", "C:\\WORK\\"});
  EXPECT_EQ(run.code, 0) << run.output;
  EXPECT_EQ(adapter_test::UpperEntries(tmp_ / "WORK"),
            (std::vector<std::string>{"FILE.DAT", "README.TXT"}));
  EXPECT_EQ(ReadFile(adapter_test::FindNoCase(tmp_ / "WORK", "README.TXT")), "read me\r\n");
}

// The upload tester upper-cases every configuration value, the option words included.
TEST_F(Extraction, CommandWordsInAnyCase) {
  const std::vector<std::string> upper[] = {{"-O"}, {"E", "/M"}, {"E", "-IY"}};
  for (std::size_t i = 0; i < std::size(kKinds); ++i) {
    const Kind& kind = kKinds[i];
    SCOPED_TRACE(kind.name);
    fs::remove_all(tmp_ / "WORK");
    fs::create_directory(tmp_ / "WORK");
    MakeReal(kind, "GOOD");
    std::vector<std::string> args = upper[i];
    args.push_back(std::string("C:\\UP\\GOOD.") + kind.extension);
    args.push_back("C:\\WORK\\");
    auto run = RunAdapter(tmp_.path(), kind.program, args);
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(adapter_test::UpperEntries(tmp_ / "WORK"),
              (std::vector<std::string>{"A.TXT", "B.DAT"}));
  }
}

TEST_F(Extraction, DamagedArchiveGivesNonZero) {
  for (const Kind& kind : kKinds) {
    // The LZH writer compresses; the stored members of the written archive make the flipped
    // byte land in member data for sure.
    const std::string good = kind.name == std::string("LZH")
                                 ? kind.write({{"A.TXT", "first member, fine data here\r\n"},
                                               {"B.DAT", std::string(300, 'b')}},
                                              kWhen)
                                 : ReadFile(MakeReal(kind, "GOOD"));
    std::string flipped = good;
    flipped[flipped.find("fine data")] ^= 0x20;
    struct Case {
      const char* why;
      std::string bytes;
    };
    std::vector<Case> cases = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"flipped byte in a member", flipped},
        {"not an archive", "plain text, no archive"},
    };
    if (kind.name != std::string("ZIP")) {
      // The LZH reader skips a member whose header CRC does not fit and still exits with 0.
      std::string bad_header = good;
      bad_header[bad_header.find("A.TXT")] ^= 0x20;
      cases.push_back({"flipped byte in a header", bad_header});
    }
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(kind.name) + ": " + c.why);
      WriteFile(tmp_ / "UP" / (std::string("BAD.") + kind.extension), c.bytes);
      auto run = Extract(kind, std::string("C:\\UP\\BAD.") + kind.extension);
      EXPECT_GT(run.code, 0) << run.output;
    }
  }
}

TEST_F(Extraction, EncryptedZipFailsWithoutAskingForAPassword) {
  ASSERT_EQ(adapter_test::RunTool(tmp_ / "SRC", {"zip", "-q", "-P", "secret",
                                                 (tmp_ / "UP" / "LOCKED.ZIP").string(), "A.TXT"}),
            0);
  auto run = Extract(kKinds[0], "C:\\UP\\LOCKED.ZIP");
  EXPECT_GT(run.code, 0) << run.output;
  EXPECT_TRUE(fs::is_empty(tmp_ / "WORK"));
}

TEST_F(Extraction, WildcardExtractsEveryMatchingArchive) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    fs::remove_all(tmp_ / "WORK");
    fs::create_directory(tmp_ / "WORK");
    WriteFile(tmp_ / "WORK" / (std::string("one.") + kind.extension),
              kind.write({{"FROM1.TXT", "one"}}, kWhen));
    WriteFile(tmp_ / "WORK" / (std::string("TWO.") + kind.extension),
              kind.write({{"FROM2.TXT", "two"}}, kWhen));
    auto run = Extract(kind, std::string("C:\\WORK\\*.") + kind.extension);
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(ReadFile(tmp_ / "WORK" / "FROM1.TXT"), "one");
    EXPECT_EQ(ReadFile(tmp_ / "WORK" / "FROM2.TXT"), "two");
    EXPECT_EQ(adapter_test::Entries(tmp_ / "WORK").size(), 4u);  // no staging left behind
  }
}

TEST_F(Extraction, NothingMatchingOrNoTargetIsAnError) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    EXPECT_GT(Extract(kind, std::string("C:\\UP\\NONE.") + kind.extension).code, 0);
    MakeReal(kind, "GOOD");
    EXPECT_GT(Extract(kind, std::string("C:\\UP\\GOOD.") + kind.extension, "C:\\MISSING\\").code,
              0);
  }
}

TEST_F(Extraction, HostileArchiveWritesNothingOutsideTheTarget) {
  const std::string outside = (tmp_ / "OUTSIDE").string();
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    fs::remove_all(tmp_ / "WORK");
    fs::create_directory(tmp_ / "WORK");
    std::vector<Member> members = {
        {"../escape", "climbs out"},
        {"..\\escape2", "climbs out the DOS way"},
        {outside + "/absolute", "absolute path"},
        {"ok.txt", "fine"},
    };
    if (kind.links) {
      members.push_back({"lnk", outside, true});
      members.push_back({"lnk/through", "written through a link"});
      members.push_back({"f", outside + "/ff", true});
      members.push_back({"f", "overwrites through a link"});
    }
    WriteFile(tmp_ / "UP" / (std::string("EVIL.") + kind.extension), kind.write(members, kWhen));
    auto run = Extract(kind, std::string("C:\\UP\\EVIL.") + kind.extension);
    EXPECT_TRUE(fs::is_empty(tmp_ / "OUTSIDE")) << run.output;
    EXPECT_FALSE(fs::exists(tmp_ / "escape"));
    EXPECT_FALSE(fs::exists(tmp_ / "escape2"));
    EXPECT_FALSE(adapter_test::HasLinks(tmp_ / "WORK"));
    EXPECT_EQ(ReadFile(tmp_ / "WORK" / "ok.txt"), "fine");
    for (const std::string& entry : adapter_test::Entries(tmp_ / "WORK")) {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(tmp_ / "WORK" / entry))) << entry;
    }
  }
}

TEST_F(Extraction, ShellCharactersInNamesReachNoShell) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    fs::remove_all(tmp_ / "WORK");
    fs::create_directory(tmp_ / "WORK");
    const std::string member = "m;$(touch PWNED1)`touch PWNED2` x.txt";
    WriteFile(tmp_ / "WORK" / (std::string("a b;$(touch PWNED3)`touch PWNED4`.") + kind.extension),
              kind.write({{member, "payload"}}, kWhen));
    auto run = Extract(kind, std::string("C:\\WORK\\*.") + kind.extension);
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(ReadFile(tmp_ / "WORK" / member), "payload");
    for (const fs::path& dir : {tmp_.path(), tmp_ / "WORK", tmp_ / "UP"}) {
      for (const char* made : {"PWNED1", "PWNED2", "PWNED3", "PWNED4"}) {
        EXPECT_FALSE(fs::exists(dir / made)) << dir / made;
      }
    }
  }
}

// Archives as DOS tools make them: a self-extractor (a program in front, offsets not adjusted)
// and a ZIP made on DOS with backslashes in its names. The extractors take them; a flipped byte
// in member data is still damage.
TEST_F(Extraction, SelfExtractorsAndBackslashNames) {
  const std::string loader = "MZ" + std::string(3000, '\x90');
  struct Case {
    std::string why;
    const Kind& kind;
    std::string bytes;
  };
  std::vector<Case> cases;
  for (const Kind& kind : kKinds) {
    cases.push_back({std::string("self-extracting ") + kind.name, kind,
                     loader + ReadFile(MakeReal(kind, "PLAIN"))});
  }
  cases.push_back(
      {"backslash names made on DOS", kKinds[0],
       adapter_test::ZipArchiveMadeOn({{"DIR\\SUB\\A.TXT", "first member, fine data here\r\n"},
                                       {"B.DAT", std::string(300, 'b')}},
                                      kWhen, true)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string name = std::string("C:\\UP\\SFX.") + c.kind.extension;
    for (bool flipped : {false, true}) {
      SCOPED_TRACE(flipped ? "flipped byte" : "intact");
      fs::remove_all(tmp_ / "WORK");
      fs::create_directory(tmp_ / "WORK");
      std::string bytes = c.bytes;
      if (flipped) bytes[bytes.find("fine data")] ^= 0x20;
      WriteFile(tmp_ / "UP" / (std::string("SFX.") + c.kind.extension), bytes);
      auto run = Extract(c.kind, name);
      if (flipped) {
        EXPECT_GT(run.code, 0) << run.output;
        continue;
      }
      EXPECT_EQ(run.code, 0) << run.output;
      EXPECT_EQ(adapter_test::UpperEntries(tmp_ / "WORK"),
                (std::vector<std::string>{"A.TXT", "B.DAT"}));
      EXPECT_EQ(ReadFile(adapter_test::FindNoCase(tmp_ / "WORK", "A.TXT")),
                "first member, fine data here\r\n");
    }
  }
  // The same warning with a member left out (an encrypted one) stays a failure.
  fs::remove_all(tmp_ / "WORK");
  fs::create_directory(tmp_ / "WORK");
  ASSERT_EQ(adapter_test::RunTool(tmp_ / "SRC", {"zip", "-q", "-P", "secret",
                                                 (tmp_ / "UP" / "LOCKED.ZIP").string(), "A.TXT"}),
            0);
  ASSERT_EQ(adapter_test::RunTool(tmp_ / "SRC",
                                  {"zip", "-q", (tmp_ / "UP" / "LOCKED.ZIP").string(), "B.DAT"}),
            0);
  WriteFile(tmp_ / "UP" / "LOCKSFX.ZIP", loader + ReadFile(tmp_ / "UP" / "LOCKED.ZIP"));
  auto run = Extract(kKinds[0], "C:\\UP\\LOCKSFX.ZIP");
  EXPECT_GT(run.code, 0) << run.output;
}

// Archives as Windows archivers make them, a ZIP64 self-extractor, and ARJ members whose names
// begin with a dot. unzip warns (exit 1) about how the names, flags or offsets are stored, and
// Debian's arj once hung on a dot-name: every member's data is whole, so they extract cleanly. A
// flipped byte in member data is still damage.
TEST_F(Extraction, WholeArchivesThatOtherToolsWrite) {
  const std::string first = "first member, fine data here\r\n";
  const std::string second(300, 'b');
  // "CAFÉ.TXT": É is 0x90 in the DOS code page and C3 89 in UTF-8.
  const std::string dos_name = "CAF\x90.TXT";
  const std::string utf8_name = "CAF\xC3\x89.TXT";
  auto pack = [&](const std::vector<std::string>& make, const std::string& archive,
                  const std::vector<std::pair<std::string, std::string>>& members) {
    fs::remove_all(tmp_ / "PACK");
    fs::create_directories(tmp_ / "PACK");
    std::vector<std::string> argv = make;
    argv.push_back((tmp_ / archive).string());
    for (const auto& [name, content] : members) {
      fs::create_directories((tmp_ / "PACK" / name).parent_path());
      WriteFile(tmp_ / "PACK" / name, content);
      argv.push_back(name);
    }
    testing_support::RunToolChecked(tmp_ / "PACK", argv);
    return ReadFile(tmp_ / archive);
  };
  const std::vector<std::string> zip = {"zip", "-q", "-0"};
  const std::vector<std::string> arj = {"arj", "a", "-y", "-m0"};
  const std::string dos_zip = pack(zip, "DOSNAME.ZIP", {{dos_name, first}, {"B.DAT", second}});
  const std::string ascii_zip = pack(zip, "ASCII.ZIP", {{"A.TXT", first}, {"B.DAT", second}});
  struct Case {
    std::string why;
    const Kind& kind;
    std::string bytes;
  };
  const std::vector<Case> cases = {
      {"UTF-8 name in the central directory's Unicode path field, DOS code page in the local "
       "header",
       kKinds[0],
       testing_support::EditZipCentral(dos_zip, dos_name,
                                       [&](testing_support::ZipCentralEntry& entry) {
                                         entry.extra +=
                                             testing_support::ZipUnicodePath(dos_name, utf8_name);
                                       })},
      {"UTF-8 name and flag in the central directory only", kKinds[0],
       testing_support::EditZipCentral(dos_zip, dos_name,
                                       [&](testing_support::ZipCentralEntry& entry) {
                                         entry.name = utf8_name;
                                         entry.flags |= 0x800;
                                       })},
      {"UTF-8 flag on an ASCII name in the central directory only", kKinds[0],
       testing_support::EditZipCentral(
           ascii_zip, "A.TXT",
           [](testing_support::ZipCentralEntry& entry) { entry.flags |= 0x800; })},
      {"ZIP64 self-extractor, offsets not adjusted", kKinds[0],
       "MZ" + std::string(3000, '\x90') +
           pack({"zip", "-q", "-0", "-fz"}, "ZIP64.ZIP", {{"A.TXT", first}, {"B.DAT", second}})},
      {"ARJ member _rels/.rels", kKinds[2],
       pack(arj, "RELS.ARJ", {{"_rels/.rels", first}, {"B.DAT", second}})},
      // arj cannot add a file called ".htaccess" (it hangs): the name is set afterwards.
      {"ARJ member .htaccess", kKinds[2],
       testing_support::RenameArjMember(
           pack(arj, "DOT.ARJ", {{"Xhtaccess", first}, {"B.DAT", second}}), "Xhtaccess",
           ".htaccess")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string name = std::string("C:\\UP\\WHOLE.") + c.kind.extension;
    for (bool flipped : {false, true}) {
      SCOPED_TRACE(flipped ? "flipped byte" : "intact");
      fs::remove_all(tmp_ / "WORK");
      fs::create_directory(tmp_ / "WORK");
      std::string bytes = c.bytes;
      if (flipped) bytes[bytes.find("fine data")] ^= 0x20;
      WriteFile(tmp_ / "UP" / (std::string("WHOLE.") + c.kind.extension), bytes);
      auto run = Extract(c.kind, name);
      if (flipped) {
        EXPECT_GT(run.code, 0) << run.output;
        EXPECT_LT(run.code, 200) << run.output;  // damage, not a fault
        continue;
      }
      EXPECT_EQ(run.code, 0) << run.output;
      // Every member's bytes are there, whatever form of its name it was written under.
      std::vector<std::string> contents;
      for (const std::string& entry : adapter_test::Entries(tmp_ / "WORK")) {
        contents.push_back(ReadFile(tmp_ / "WORK" / entry));
      }
      std::sort(contents.begin(), contents.end());
      EXPECT_EQ(contents, (std::vector<std::string>{second, first})) << run.output;
    }
  }
}

// A member called "." or ".." (also once its folder is dropped) cannot be a file of that name:
// it is written as MEMBER.<n>, so its bytes still reach the scan, and nothing waits for the time
// limit.
TEST_F(Extraction, ArjMemberCalledDotOrDotDot) {
  ScopedEnv timeout("SIFT_TOOL_TIMEOUT", "60");
  for (const char* name : {".", "..", "sub/.."}) {
    SCOPED_TRACE(name);
    fs::remove_all(tmp_ / "WORK");
    fs::create_directory(tmp_ / "WORK");
    WriteFile(tmp_ / "UP" / "DOTS.ARJ",
              adapter_test::ArjArchive({{name, "dot data"}, {"B.DAT", "b"}}, kWhen));
    auto run = Extract(kKinds[2], "C:\\UP\\DOTS.ARJ");
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(adapter_test::Entries(tmp_ / "WORK"),
              (std::vector<std::string>{"B.DAT", "MEMBER.1"}));
    EXPECT_EQ(ReadFile(tmp_ / "WORK" / "MEMBER.1"), "dot data");
    EXPECT_TRUE(fs::is_empty(tmp_ / "OUTSIDE"));
  }
}

// Members of one name (in different folders, or in different letter case, or an embedded
// archive's member over the outer one) never replace each other: every member's bytes are in
// the target under a distinct name, so the scan that follows sees them all.
class DuplicateNames : public Extraction {
 protected:
  // The contents of every regular file in WORK, sorted.
  std::vector<std::string> Contents() {
    std::vector<std::string> contents;
    for (const auto& entry : fs::directory_iterator(tmp_ / "WORK")) {
      if (entry.is_regular_file() && !entry.is_symlink()) {
        contents.push_back(ReadFile(entry.path()));
      }
    }
    std::sort(contents.begin(), contents.end());
    return contents;
  }

  // The archive of `members` (name, content) made by the real archiver with the names as given.
  void MakeWithPaths(const Kind& kind, const fs::path& archive,
                     const std::vector<std::pair<std::string, std::string>>& members) {
    fs::remove_all(tmp_ / "PACK");
    fs::create_directories(tmp_ / "PACK");
    std::vector<std::string> argv;
    if (kind.name == std::string("ZIP")) argv = {"zip", "-q", "-0"};
    if (kind.name == std::string("LZH")) argv = {"lha", "aq"};
    if (kind.name == std::string("ARJ")) argv = {"arj", "a", "-y", "-m0"};
    argv.push_back(archive.string());
    for (const auto& [name, content] : members) {
      fs::create_directories((tmp_ / "PACK" / name).parent_path());
      WriteFile(tmp_ / "PACK" / name, content);
      argv.push_back(name);
    }
    testing_support::RunToolChecked(tmp_ / "PACK", argv);
  }

  void ExpectEveryByteAndAFind(const adapter_test::RunResult& run,
                               const std::vector<std::string>& names,
                               std::vector<std::string> contents) {
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(adapter_test::UpperEntries(tmp_ / "WORK"), names) << run.output;
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(Contents(), contents) << run.output;
    auto scan = RunAdapter(tmp_.path(), "dos-scan", {"C:\\WORK\\*.*"});
    EXPECT_EQ(scan.code, 1) << scan.output;
  }

  void FreshWork() {
    fs::remove_all(tmp_ / "WORK");
    fs::create_directory(tmp_ / "WORK");
  }

  ScopedEnv no_clamd_{"SIFT_CLAMD_CONFIG", (tmp_ / "no-clamd.conf").string()};
  const std::string harmless_ = "harmless program\r\n";
};

TEST_F(DuplicateNames, SameNameInTwoFolders) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    FreshWork();
    const fs::path archive = tmp_ / "UP" / (std::string("DIRS.") + kind.extension);
    MakeWithPaths(kind, archive,
                  {{"a/EVIL.COM", adapter_test::Eicar()}, {"b/EVIL.COM", harmless_}});
    auto run = Extract(kind, std::string("C:\\UP\\DIRS.") + kind.extension);
    ExpectEveryByteAndAFind(run, {"EVIL.COM", "EVIL~1.COM"}, {adapter_test::Eicar(), harmless_});
    // The first member keeps the name.
    EXPECT_EQ(ReadFile(adapter_test::FindNoCase(tmp_ / "WORK", "EVIL.COM")), adapter_test::Eicar());
  }
}

TEST_F(DuplicateNames, SameNameInAnotherCase) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    FreshWork();
    const fs::path archive = tmp_ / "UP" / (std::string("CASE.") + kind.extension);
    MakeWithPaths(kind, archive, {{"EVIL.COM", adapter_test::Eicar()}, {"evil.com", harmless_}});
    auto run = Extract(kind, std::string("C:\\UP\\CASE.") + kind.extension);
    ExpectEveryByteAndAFind(run, {"EVIL.COM", "EVIL~1.COM"}, {adapter_test::Eicar(), harmless_});
  }
}

// Written byte by byte: the very same stored name three times.
TEST_F(DuplicateNames, SameStoredNameThreeTimes) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    FreshWork();
    WriteFile(
        tmp_ / "UP" / (std::string("SAME.") + kind.extension),
        kind.write(
            {{"EVIL.COM", harmless_}, {"EVIL.COM", adapter_test::Eicar()}, {"EVIL.COM", "third"}},
            kWhen));
    auto run = Extract(kind, std::string("C:\\UP\\SAME.") + kind.extension);
    ExpectEveryByteAndAFind(run, {"EVIL.COM", "EVIL~1.COM", "EVIL~2.COM"},
                            {adapter_test::Eicar(), harmless_, "third"});
    EXPECT_EQ(ReadFile(adapter_test::FindNoCase(tmp_ / "WORK", "EVIL.COM")), harmless_);
    EXPECT_EQ(ReadFile(adapter_test::FindNoCase(tmp_ / "WORK", "EVIL~1.COM")),
              adapter_test::Eicar());
  }
}

// sift's embedded-archive stage extracts W\*.ZIP (LZH, ARJ) into W\, which holds the outer
// members already: an embedded EVIL.COM does not replace the outer one.
TEST_F(DuplicateNames, EmbeddedArchiveOverTheOuterMembers) {
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    FreshWork();
    const std::string inner = std::string("INNER.") + kind.extension;
    MakeWithPaths(kind, tmp_ / "WORK" / inner, {{"EVIL.COM", adapter_test::Eicar()}});
    WriteFile(tmp_ / "WORK" / "EVIL.COM", harmless_);
    const std::string archive_bytes = ReadFile(tmp_ / "WORK" / inner);
    auto run = Extract(kind, std::string("C:\\WORK\\*.") + kind.extension);
    ExpectEveryByteAndAFind(run, {"EVIL.COM", "EVIL~1.COM", inner},
                            {adapter_test::Eicar(), harmless_, archive_bytes});
    EXPECT_EQ(ReadFile(tmp_ / "WORK" / "EVIL.COM"), harmless_);
  }
}

TEST_F(DuplicateNames, ManyMembersOfOneName) {
  std::vector<Member> members;
  std::vector<std::string> contents;
  for (int i = 0; i < 12; ++i) {
    members.push_back({i % 2 ? "dir/Name.Txt" : "NAME.TXT", "member " + std::to_string(i)});
    contents.push_back("member " + std::to_string(i));
  }
  std::sort(contents.begin(), contents.end());
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    FreshWork();
    WriteFile(tmp_ / "UP" / (std::string("MANY.") + kind.extension), kind.write(members, kWhen));
    auto run = Extract(kind, std::string("C:\\UP\\MANY.") + kind.extension);
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_EQ(Contents(), contents);
    EXPECT_EQ(adapter_test::UpperEntries(tmp_ / "WORK"),
              (std::vector<std::string>{"NAME.TXT", "NAME~1.TXT", "NAME~10.TXT", "NAME~11.TXT",
                                        "NAME~2.TXT", "NAME~3.TXT", "NAME~4.TXT", "NAME~5.TXT",
                                        "NAME~6.TXT", "NAME~7.TXT", "NAME~8.TXT", "NAME~9.TXT"}));
  }
}

// Each name's members are extracted one per run of the real tool: an LZH or ARJ archive with
// more than 1000 members of one name counts as damaged. Unzip keeps them apart itself.
TEST_F(DuplicateNames, TooManyMembersOfOneName) {
  std::vector<Member> members;
  for (int i = 0; i < 1001; ++i) members.push_back({"D" + std::to_string(i) + "/SAME.TXT", "x"});
  for (const Kind& kind : kKinds) {
    SCOPED_TRACE(kind.name);
    FreshWork();
    WriteFile(tmp_ / "UP" / (std::string("SAME.") + kind.extension), kind.write(members, kWhen));
    auto run = Extract(kind, std::string("C:\\UP\\SAME.") + kind.extension);
    if (kind.name == std::string("ZIP")) {
      EXPECT_EQ(run.code, 0) << run.output.substr(0, 2000);
      EXPECT_EQ(adapter_test::Entries(tmp_ / "WORK").size(), 1001u);
    } else {
      EXPECT_EQ(run.code, 102) << run.output.substr(0, 2000);
      EXPECT_TRUE(fs::is_empty(tmp_ / "WORK"));
    }
  }
}

}  // namespace
