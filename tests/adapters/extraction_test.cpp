// The three extractors (dos-unzip, dos-lha e, dos-arj e) with the real tools, over archives made
// by the real archivers or written byte by byte where a hostile one is needed.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "adapter_fixture.h"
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
    WriteFile(tmp_ / "WORK" / "a.txt", "old copy, overwritten");
    auto run = Extract(kind, std::string("C:\\UP\\good.") + kind.extension);
    EXPECT_EQ(run.code, 0) << run.output;
    // The existing a.txt is the same file to DOS as A.TXT: it is overwritten, not doubled. (The
    // LZH reader writes the names of archives made on DOS in lower case.)
    EXPECT_EQ(adapter_test::UpperEntries(tmp_ / "WORK"),
              (std::vector<std::string>{"A.TXT", "B.DAT"}));
    EXPECT_EQ(ReadFile(tmp_ / "WORK" / "a.txt"), "first member, fine data here\r\n");
    EXPECT_NEAR(adapter_test::Mtime(tmp_ / "WORK" / "a.txt"), kWhen, 1);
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
    const struct {
      const char* why;
      std::string bytes;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"flipped byte in a member", flipped},
        {"not an archive", "plain text, no archive"},
    };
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

}  // namespace
