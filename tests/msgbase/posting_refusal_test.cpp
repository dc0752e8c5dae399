// What a posting refuses, the checker flags in the same words; FIFOs and devices in the place
// of the base or index are refused at once by both.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "base_fixture.h"
#include "dosservices/process.h"
#include "msgbase/append_message.h"
#include "msgbase/base_check.h"
#include "msgbase/message_text.h"
#include "msgbase/msgscan.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using msgbase::AppendError;
using msgbase::AppendResult;
using msgbase::AppendStage;
using msgbase_test::BaseRecord1;
using msgbase_test::HeaderRecord;
using msgbase_test::Mbf;
using msgbase_test::TextRecords;
using msgbase_test::ThreeMessageBase;
using msgbase_test::ThreeMessageIndex;
using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

// A fixed time keeps every posted header byte-for-byte repeatable.
const dos::DateTime kWhen{1996, 3, 5, 14, 7, 30};

// Overwrites put.size() bytes starting at at, leaving the length of the string unchanged.
std::string With(std::string bytes, std::size_t at, std::string_view put) {
  bytes.replace(at, put.size(), put);
  return bytes;
}

class PostingRefusalTest : public ::testing::Test {
 protected:
  fs::path Base() const { return dir_ / "MSGS"; }
  fs::path Index() const { return dir_ / "MSGS.NDX"; }

  // The lock wait is cut to 200 ms, so the case with a LOCKED mark that stays fails quickly. The
  // text is just "x".
  AppendResult Post() {
    msgbase::AppendOptions options;
    options.lock_timeout_ms = 200;
    return msgbase::AppendMessage(
        "C:\\MSGS", msgbase::PostedHeader("JOHN DOE", "SYSOP", "SIFTER - UPLOAD FAILURE", kWhen),
        msgbase::TextToRecords("x"), options);
  }

  TempDir dir_;
  ScopedEnv drives_{"DOSDRIVES", "C=" + dir_.path().string()};
};

// What the index is in each case.
enum class IndexIs { kSound, kMissing, kFifo, kDevice };

TEST_F(PostingRefusalTest, WhatAPostingRefusesTheCheckerFlagsNamingWhy) {
  const std::string three = ThreeMessageBase();
  std::string locked = three;
  // Bytes 16-21 of record 1 follow the three MBF numbers and four zero bytes; the LOCKED mark goes
  // there.
  locked.replace(16, 6, "LOCKED");
  struct Case {
    const char* what;
    std::string base;
    IndexIs index;
    AppendError error;
    AppendStage stage;
    std::string why;  // in the posting's reason and among the checker's lines
  } cases[] = {
      {"empty file", "", IndexIs::kSound, AppendError::kDamagedBase, AppendStage::kWriteMessage,
       "the base is 0 bytes long, shorter than record 1"},
      {"shorter than record 1", BaseRecord1(0, 0, 0).substr(0, 127), IndexIs::kSound,
       AppendError::kDamagedBase, AppendStage::kWriteMessage,
       "the base is 127 bytes long, shorter than record 1"},
      {"highest 1.5", With(three, 0, std::string("\x00\x00\x40\x81", 4)), IndexIs::kSound,
       AppendError::kDamagedBase, AppendStage::kWriteMessage,
       "record 1: the highest number is no whole number (MBF bytes 0 0 64 129)"},
      {"lowest all 0xFF", With(three, 4, "\xff\xff\xff\xff"), IndexIs::kSound,
       AppendError::kDamagedBase, AppendStage::kWriteMessage,
       "record 1: the lowest number is no whole number"},
      {"active -2", With(three, 8, std::string("\x00\x00\x80\x82", 4)), IndexIs::kSound,
       AppendError::kDamagedBase, AppendStage::kWriteMessage,
       "record 1: the active count is no whole number"},
      {"lowest above highest + 1", With(three, 4, Mbf(5)), IndexIs::kSound,
       AppendError::kDamagedBase, AppendStage::kWriteMessage,
       "record 1: lowest number 5 lies above highest number 3 + 1"},
      {"highest 2^24 - 1", With(three, 0, Mbf(16777215)), IndexIs::kSound, AppendError::kBaseFull,
       AppendStage::kWriteMessage, "record 1: highest number 16777215 is the last a message can"},
      {"active 2^24 - 1", With(three, 8, Mbf(16777215)), IndexIs::kSound, AppendError::kBaseFull,
       AppendStage::kWriteMessage, "record 1: active count 16777215 can count no more"},
      {"LOCKED mark that stays", locked, IndexIs::kSound, AppendError::kLockMarkStays,
       AppendStage::kWriteMessage, "record 1 carries the LOCKED mark"},
      {"last message past the end of the file", With(three, 5 * 128 + 9, "\x05"), IndexIs::kSound,
       AppendError::kDamagedBase, AppendStage::kWriteMessage,
       "record 6: message 3 has 5 records, past the end of the base"},
      {"last message of record count 1", With(three, 5 * 128 + 9, "\x01"), IndexIs::kSound,
       AppendError::kDamagedBase, AppendStage::kWriteMessage,
       "record 6: message 3 has record count 1"},
      {"zeros after the last message", three + std::string(256, '\0'), IndexIs::kSound,
       AppendError::kDamagedBase, AppendStage::kWriteMessage,
       "records 8-9 after the last message hold no message that record 1 counts"},
      {"a header numbered highest + 2 after the last message",
       three + HeaderRecord({.number = 5}) + TextRecords("x"), IndexIs::kSound,
       AppendError::kDamagedBase, AppendStage::kWriteMessage,
       "records 8-9 after the last message hold no message that record 1 counts"},
      {"no index and a leftover of the old kind in the middle",
       // Found only by the walk from record 2, which stops at the leftover: what follows it
       // might be a message, so nothing is cut.
       three.substr(0, 3 * 128) + HeaderRecord({.number = 2, .records = 2}) +
           std::string(200, 'k') + std::string(56, '\0') + three.substr(3 * 128),
       IndexIs::kMissing, AppendError::kDamagedBase, AppendStage::kWriteMessage,
       "records 6-10 after the last message hold no message that record 1 counts"},
      {"index is a FIFO", three, IndexIs::kFifo, AppendError::kOpenFailed, AppendStage::kOpenIndex,
       "index C:\\MSGS.NDX cannot be opened (DOS error 5): not a regular file"},
      {"index is a device", three, IndexIs::kDevice, AppendError::kOpenFailed,
       AppendStage::kOpenIndex,
       "index C:\\MSGS.NDX cannot be opened (DOS error 5): not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(Base(), c.base);
    // The index is removed each time so that a FIFO or link from the previous case is gone before
    // the next one, and mkfifo and create_symlink need the path to be free.
    fs::remove(Index());
    switch (c.index) {
      case IndexIs::kSound:
        WriteFile(Index(), ThreeMessageIndex());
        break;
      case IndexIs::kMissing:
        break;
      case IndexIs::kFifo:
        ASSERT_EQ(mkfifo(Index().c_str(), 0600), 0);
        break;
      case IndexIs::kDevice:
        // A link to /dev/null puts a character device where the index goes.
        fs::create_symlink("/dev/null", Index());
        break;
    }
    const AppendResult r = Post();
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(r.stage, c.stage);
    // The reason need only contain why, since it may carry further text.
    EXPECT_NE(r.reason.find(c.why), std::string::npos) << r.reason;
    // Nothing was written, and no index was created.
    EXPECT_EQ(ReadFile(Base()), c.base);
    if (c.index == IndexIs::kSound) {
      EXPECT_EQ(ReadFile(Index()), ThreeMessageIndex());
    }
    if (c.index == IndexIs::kMissing) {
      EXPECT_FALSE(fs::exists(Index()));
    }

    const msgbase::CheckReport report = msgbase::CheckBase("C:\\MSGS");
    EXPECT_FALSE(report.clean());
    EXPECT_NE(std::find_if(report.problems.begin(), report.problems.end(),
                           [&](const std::string& p) { return p.find(c.why) != p.npos; }),
              report.problems.end())
        << testing::PrintToString(report.problems);
    std::string shown;
    // RunMsgscan returns 1 for a damaged base, and its line starts with the base's name.
    EXPECT_EQ(msgbase::RunMsgscan({"C:\\MSGS"}, [&](std::string_view text) { shown += text; }), 1);
    EXPECT_NE(shown.find("C:\\MSGS: " + c.why), std::string::npos) << shown;
  }
}

TEST_F(PostingRefusalTest, RecordNumbersThatWouldNotFit) {
  // A sparse base of 2^24 - 1 records whose last message fills its last two: the next header
  // would be record 2^24, which no index entry holds.
  constexpr std::uint64_t kRecords = (1u << 24) - 1;
  WriteFile(Base(), BaseRecord1(1, 1, 1));
  std::error_code sparse;
  // Growing the file leaves a hole, so the test is skipped where the filesystem cannot hold it.
  fs::resize_file(Base(), (kRecords - 2) * 128, sparse);
  if (sparse) GTEST_SKIP() << "no sparse file here: " << sparse.message();
  {
    std::ofstream base(Base(), std::ios::binary | std::ios::app);
    // The last message fills the final two records: a header at record kRecords − 1 and one text
    // record.
    base << HeaderRecord({.number = 1}) << TextRecords("last\xe3");
  }
  ASSERT_EQ(fs::file_size(Base()), kRecords * 128);
  // The index's only entry points at that last header record.
  WriteFile(Index(), Mbf(kRecords - 1));
  // Worked example: the next header would be record 2^24 = 16777216, past the last number an MBF
  // holds exactly, so the posting is refused before writing.
  const AppendResult r = Post();
  EXPECT_EQ(r.error, AppendError::kBaseFull);
  const std::string why = "the base holds 16777215 records: a new message's record number";
  EXPECT_NE(r.reason.find(why), std::string::npos) << r.reason;
  // Neither the file size nor the index changed.
  EXPECT_EQ(fs::file_size(Base()), kRecords * 128);
  EXPECT_EQ(ReadFile(Index()), Mbf(kRecords - 1));
  const msgbase::CheckReport report = msgbase::CheckBase("C:\\MSGS");
  EXPECT_NE(std::find_if(report.problems.begin(), report.problems.end(),
                         [&](const std::string& p) { return p.find(why) != p.npos; }),
            report.problems.end())
      << testing::PrintToString(report.problems);
}

// A FIFO or device in the place of the base or the index: msgscan ends at once with a clear
// line and a non-zero exit code, and a posting is refused as quickly, writing nothing.
TEST_F(PostingRefusalTest, FifosAndDevicesAreRefusedAtOnce) {
  struct Case {
    const char* what;
    bool base_is_special;  // else the index is
    bool fifo;             // else a link to a device
    // The expected exit is 2 when the base itself cannot be opened, but 1 when only the index is
    // special, since then msgscan reports the index as a problem of the base.
    int exit_code;
    std::string line;
    AppendStage stage;
  } cases[] = {
      {"FIFO as the base", true, true, 2,
       "msgscan: cannot open C:\\MSGS (DOS error 5): not a regular file (a FIFO, socket or "
       "device)\n",
       AppendStage::kOpenBase},
      {"device as the base", true, false, 2,
       "msgscan: cannot open C:\\MSGS (DOS error 5): not a regular file (a FIFO, socket or "
       "device)\n",
       AppendStage::kOpenBase},
      {"FIFO as the index", false, true, 1,
       "C:\\MSGS: index C:\\MSGS.NDX cannot be opened (DOS error 5): not a regular file (a FIFO, "
       "socket or device)\n",
       AppendStage::kOpenIndex},
      {"device as the index", false, false, 1,
       "C:\\MSGS: index C:\\MSGS.NDX cannot be opened (DOS error 5): not a regular file (a FIFO, "
       "socket or device)\n",
       AppendStage::kOpenIndex},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(Base());
    fs::remove(Index());
    const fs::path special = c.base_is_special ? Base() : Index();
    if (c.fifo) {
      ASSERT_EQ(mkfifo(special.c_str(), 0600), 0);
    } else {
      // A link to /dev/zero, a device whose reads never reach an end.
      fs::create_symlink("/dev/zero", special);
    }
    // When the index is the special file, a sound base is needed so the failure can only come from
    // the index.
    if (!c.base_is_special) WriteFile(Base(), ThreeMessageBase());

    // Run as the program, with a time limit, so that a blocking open fails the test instead of
    // hanging it.
    dos::HostRunOptions options;
    options.stdout_path = dir_ / "out.txt";
    dos::RunLimits limits;
    limits.time_limit_ms = 10000;
    const auto start = std::chrono::steady_clock::now();
    // The run is bounded at 10 s, and the check below demands that it finish in under 5 s.
    const dos::BoundedRunResult run = dos::RunHostProgramBounded(
        {testing_support::BinPath("msgscan").string(), "C:\\MSGS"}, options, limits);
    // kNone means the time limit did not have to stop the run.
    EXPECT_EQ(run.stopped, dos::RunStop::kNone);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(run.result, c.exit_code);
    const std::string shown = ReadFile(dir_ / "out.txt");
    EXPECT_NE(shown.find(c.line), std::string::npos) << shown;

    const AppendResult r = Post();
    EXPECT_EQ(r.error, AppendError::kOpenFailed);
    EXPECT_EQ(r.stage, c.stage);
    // Both the FIFO and the device give DOS error 5, at whichever of base or index is special.
    EXPECT_EQ(r.dos_error, 5);
    if (!c.base_is_special) {
      EXPECT_EQ(ReadFile(Base()), ThreeMessageBase());
    }
  }
}

}  // namespace
