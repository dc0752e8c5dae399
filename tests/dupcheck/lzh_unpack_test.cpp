// Unpacking LZH uploads through the adapter: the size cap, the adapter's failures, and what it
// may leave in the staging directory.
#include "dupcheck/lzh_unpack.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <string>
#include <thread>

#include "dosservices/extract_limit.h"
#include "dosservices/tool_report.h"
#include "dupcheck_fixture.h"
#include "support/childscript.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteScript;

TEST(LzhUnpackTest, RealAdapterGivesEachMembersCrc32) {
  TempDir dir;
  ScopedEnv tmp("TMPDIR", (dir / "TMP").string());
  fs::create_directory(dir / "TMP");
  const dupcheck_test::Members members = dupcheck_test::TenMembers();
  dupcheck_test::MakeArchive(dupcheck_test::Format::kLzh1, members, dir / "A.LZH");
  const archives::MemberListing listing =
      dupcheck::UnpackLzhMembers(dir / "A.LZH", {testing_support::BinPath("dos-lha"), 1 << 20})
          .listing;
  ASSERT_TRUE(listing.ok()) << listing.error;
  ASSERT_EQ(listing.members.size(), members.size());
  for (const archives::ListedMember& m : listing.members) {
    SCOPED_TRACE(m.name);
    // The LZH writer stores level-0/1 names of DOS origin in lower case.
    std::string name = m.name;
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    ASSERT_EQ(members.count(name), 1u);
    EXPECT_EQ(m.crc32, dos::Crc32(members.at(name)));
    EXPECT_EQ(m.size, members.at(name).size());
  }
  EXPECT_TRUE(fs::is_empty(dir / "TMP"));
}

TEST(LzhUnpackTest, CapFailuresAndLinksLeftByTheAdapter) {
  TempDir dir;
  ScopedEnv tmp("TMPDIR", (dir / "TMP").string());
  fs::create_directory(dir / "TMP");
  testing_support::WriteFile(dir / "A.LZH", "any bytes: the stand-in adapter does not read them");
  struct Case {
    const char* label;
    const char* script;  // runs in the staging directory, as the adapter would
    bool ok;
    const char* reason;
    std::size_t members;
    int tool_fault;  // 0: the archive is the reason; else the machine is, and the check holds
  };
  const Case cases[] = {
      {"more than the cap, whatever the adapter says",
       "head -c 5000 /dev/zero > OUT/BIG.BIN; exit 0", false, "more than 3000 bytes", 0, 0},
      {"the adapter is told the cap",
       "[ \"$SIFT_EXTRACT_LIMIT\" = 3000 ] || exit 9; printf x > OUT/ONE.TXT", true, "", 1, 0},
      {"the adapter finds the archive damaged", "printf x > OUT/ONE.TXT; exit 7", false,
       "dos-lha exit code 7", 0, 0},
      {"the adapter is killed", "printf x > OUT/ONE.TXT; kill -9 $$", false,
       "dos-lha exit code 255", 0, 255},
      {"the adapter runs out of time", "exit 205", false, "dos-lha exit code 205", 0, 205},
      {"links and folders are not members",
       "ln -s /etc/passwd OUT/LINK; mkdir OUT/SUB; printf ab > OUT/SUB/TWO.TXT", true, "", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    WriteScript(dir / "fake-lha", c.script);
    const dupcheck::LzhUnpack unpack =
        dupcheck::UnpackLzhMembers(dir / "A.LZH", {dir / "fake-lha", 3000});
    EXPECT_EQ(unpack.listing.ok(), c.ok) << unpack.listing.error;
    EXPECT_NE(unpack.listing.error.find(c.reason), std::string::npos) << unpack.listing.error;
    EXPECT_EQ(unpack.listing.members.size(), c.members);
    EXPECT_EQ(unpack.tool_fault, c.tool_fault);
    EXPECT_TRUE(fs::is_empty(dir / "TMP"));
  }
  const dupcheck::LzhUnpack missing =
      dupcheck::UnpackLzhMembers(dir / "A.LZH", {dir / "no-such-lha", 3000});
  EXPECT_NE(missing.listing.error.find("LZH unpacker not found"), std::string::npos);
  EXPECT_EQ(missing.tool_fault, dos::kFaultToolMissing);
}

// Without SIFT_EXTRACT_LIMIT an archive is held to the cap the adapters give it: 100 times its
// size, at least 64 MiB. Zeros pack into about a thousandth of their size: 10 MiB of them unpack
// under the floor, 80 MiB are past it.
TEST(LzhUnpackTest, DefaultCapIsTheAdaptersRule) {
  TempDir dir;
  ScopedEnv tmp("TMPDIR", (dir / "TMP").string());
  ScopedEnv unset("SIFT_EXTRACT_LIMIT", std::nullopt);
  fs::create_directory(dir / "TMP");
  const struct {
    std::size_t zeros_bytes;
    bool ok;
    const char* reason;
  } cases[] = {
      {10u << 20, true, ""},
      {80u << 20, false, "dos-lha exit code 102"},  // the adapter stopped at the cap
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zeros_bytes);
    const fs::path archive = dir / ("Z" + std::to_string(c.zeros_bytes) + ".LZH");
    dupcheck_test::MakeArchive(dupcheck_test::Format::kLzh2,
                               {{"ZEROS.DAT", std::string(c.zeros_bytes, '\0')}}, archive);
    ASSERT_LT(fs::file_size(archive), 100000u);
    const archives::MemberListing listing =
        dupcheck::UnpackLzhMembers(
            archive, {testing_support::BinPath("dos-lha"), dos::LargestExtractLimitBytes()})
            .listing;
    EXPECT_EQ(listing.ok(), c.ok) << listing.error;
    EXPECT_NE(listing.error.find(c.reason), std::string::npos) << listing.error;
    EXPECT_TRUE(fs::is_empty(dir / "TMP"));
  }
}

// A killed sift ends its runner, and the runner's end sends the checker SIGTERM while it may be
// unpacking an LZH upload: the unpacker is stopped and the staging directory removed before the
// signal ends the checker.
TEST(LzhUnpackTest, TerminationStopsTheUnpackerAndRemovesTheStaging) {
  TempDir dir;
  ScopedEnv tmp("TMPDIR", (dir / "TMP").string());
  fs::create_directory(dir / "TMP");
  testing_support::WriteFile(dir / "A.LZH", "any bytes: the stand-in adapter does not read them");
  const fs::path started = dir / "started";
  WriteScript(dir / "slow-lha", "echo $$ > '" + started.string() + ".new'; mv '" +
                                    started.string() + ".new' '" + started.string() +
                                    "'; exec sleep 60");
  const pid_t checker = fork();
  ASSERT_GE(checker, 0);
  if (checker == 0) {
    dupcheck::UnpackLzhMembers(dir / "A.LZH", {dir / "slow-lha", 3000});
    _exit(0);  // reached only when the termination was lost
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!fs::exists(started) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(fs::exists(started));
  ASSERT_FALSE(fs::is_empty(dir / "TMP"));  // the staging directory, while it unpacks
  ASSERT_EQ(kill(checker, SIGTERM), 0);
  int status = 0;
  ASSERT_EQ(waitpid(checker, &status, 0), checker);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_TRUE(fs::is_empty(dir / "TMP"));
  // The unpacker did not run on: the checker stopped and reaped it before it ended.
  const int unpacker = std::stoi(testing_support::ReadFile(started));
  EXPECT_NE(kill(unpacker, 0), 0);
}

}  // namespace
