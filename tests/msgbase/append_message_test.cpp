/*
 * Posts messages through AppendMessage into a message base built byte by byte with base_fixture.h,
 * then compares the resulting files byte for byte and runs CheckBase on them. The fixture points
 * DOS drive C at a fresh temporary directory through DOSDRIVES, so "C:\\MSGS" names the file MSGS
 * there and the index is MSGS.NDX beside it. The base is made of 128-byte records: record 1 holds
 * the highest, lowest and active numbers, and each message is a header record followed by its text
 * records. Index entries are four MBF bytes naming a message's header record, and message n's
 * entry sits at byte 4 * (n - lowest).
 */
#include "msgbase/append_message.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "base_fixture.h"
#include "dosservices/dosfile.h"
#include "msgbase/base_check.h"
#include "msgbase/message_text.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using msgbase::AppendError;
using msgbase::AppendMessage;
using msgbase::AppendResult;
using msgbase::AppendStage;
using msgbase_test::BaseRecord1;
using msgbase_test::HeaderRecord;
using msgbase_test::Mbf;
using msgbase_test::TextRecords;
using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

// One fixed date and time for every posting, so header records can be compared byte for byte with
// the fixture's defaults.
const dos::DateTime kWhen{1996, 3, 5, 14, 7, 30};

class AppendMessageTest : public ::testing::Test {
 protected:
  fs::path Base() const { return dir_ / "MSGS"; }
  fs::path Index() const { return dir_ / "MSGS.NDX"; }

  // Posts as JOHN DOE from SYSOP with the subject the fixture's HeaderRecord also uses by default.
  // Only the number and record count then differ from a fixture header.
  AppendResult Post(std::string_view text, int lock_timeout_ms = 2000) {
    msgbase::AppendOptions options;
    options.lock_timeout_ms = lock_timeout_ms;
    return AppendMessage(
        "C:\\MSGS", msgbase::PostedHeader("JOHN DOE", "SYSOP", "SIFTER - UPLOAD FAILURE", kWhen),
        msgbase::TextToRecords(text), options);
  }

  std::string ThreeMessages() const { return msgbase_test::ThreeMessageBase(); }
  static std::string ThreeMessageIndex() { return msgbase_test::ThreeMessageIndex(); }

  TempDir dir_;
  // DOSDRIVES maps drive C to the temporary directory for this test only, so the DOS-style paths
  // used here resolve inside it.
  ScopedEnv drives_{"DOSDRIVES", "C=" + dir_.path().string()};
};

TEST_F(AppendMessageTest, IntoAnEmptyBase) {
  WriteFile(Base(), BaseRecord1(0, 0, 0));
  const AppendResult r = Post("Your upload failed.\r\nBye\r\n");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.number, 1u);
  // Record 1 is the base header, so the first message's header is record 2.
  EXPECT_EQ(r.header_record, 2u);
  EXPECT_EQ(r.text_records, 1u);

  // Record 1 ends up with highest 1, lowest 0 and active 1, while bytes 12-127 keep their marker
  // values. In the stored text, each CR LF became the single byte 227 (\xe3).
  EXPECT_EQ(ReadFile(Base()), BaseRecord1(1, 0, 1) + HeaderRecord({}) +
                                  TextRecords("Your upload failed.\xe3"
                                              "Bye\xe3"));
  // Lowest 0: message 1's entry lies at bytes 4-7; bytes 0-3 read as zero.
  EXPECT_EQ(ReadFile(Index()), std::string(4, '\0') + Mbf(2));
  EXPECT_TRUE(msgbase::CheckBase("C:\\MSGS").clean());
}

// The header's byte 9 counts the header plus its text records. A text record is always added
// beyond whole records: 127 bytes give one text record (count 2), and 128 bytes give two (count
// 3).
TEST_F(AppendMessageTest, RecordCountsByTextLength) {
  struct Case {
    std::size_t stored_bytes;
    std::uint8_t records;
  } cases[] = {{0, 2}, {127, 2}, {128, 3}, {129, 3}, {255, 3}, {256, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored_bytes);
    WriteFile(Base(), BaseRecord1(0, 0, 0));
    fs::remove(Index());
    // Lines of nine "x" ended by CR LF: each line end is stored as the one byte 227.
    std::string text;
    // Every tenth stored byte is a line end, written as CR LF but stored as one byte. The source
    // text is therefore longer than stored_bytes, while the stored form has exactly stored_bytes.
    for (std::size_t stored = 0; stored < c.stored_bytes; ++stored) {
      text += stored % 10 == 9 ? "\r\n" : "x";
    }
    ASSERT_TRUE(Post(text).ok());
    const std::string base = ReadFile(Base());
    EXPECT_EQ(base.size(), 128u * (1 + c.records));
    // Byte 9 of the header record: '*' is byte 0, the MBF number is bytes 1-4, the reference
    // number is bytes 5-8, then the record count.
    EXPECT_EQ(static_cast<std::uint8_t>(base[128 + 9]), c.records);
    EXPECT_EQ(base.substr(256), msgbase::TextToRecords(text));
  }
}

TEST_F(AppendMessageTest, IntoABaseWithMessages) {
  const std::string old = ThreeMessages();
  WriteFile(Base(), old);
  WriteFile(Index(), ThreeMessageIndex());
  const AppendResult r = Post("");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.number, 4u);
  EXPECT_EQ(r.header_record, 8u);
  const std::string base = ReadFile(Base());
  EXPECT_EQ(base.substr(0, 128), BaseRecord1(4, 1, 4));
  // Everything after record 1 is left exactly as it was. Only record 1 and the new records at the
  // end change.
  EXPECT_EQ(base.substr(128, old.size() - 128), old.substr(128));
  EXPECT_EQ(base.substr(old.size()), HeaderRecord({.number = 4}) + std::string(128, ' '));
  EXPECT_EQ(ReadFile(Index()), ThreeMessageIndex() + Mbf(8));
  EXPECT_TRUE(msgbase::CheckBase("C:\\MSGS").clean());
}

TEST_F(AppendMessageTest, IndexMissingOrShortIsZeroFilledUpToTheEntry) {
  struct Case {
    const char* what;
    std::optional<std::string> index;
  } cases[] = {{"missing", std::nullopt}, {"one entry", Mbf(2)}, {"empty", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // With lowest 1, message 4's entry lies at bytes 12-15. Whatever index existed is kept, and
    // the gap up to byte 12 is zero-filled.
    WriteFile(Base(), ThreeMessages());
    fs::remove(Index());
    if (c.index) WriteFile(Index(), *c.index);
    ASSERT_TRUE(Post("x").ok());
    const std::string index = ReadFile(Index());
    ASSERT_EQ(index.size(), 16u);
    EXPECT_EQ(index.substr(0, c.index ? c.index->size() : 0), c.index.value_or(""));
    EXPECT_EQ(index.substr(c.index ? c.index->size() : 0, 12 - (c.index ? c.index->size() : 0)),
              std::string(12 - (c.index ? c.index->size() : 0), '\0'));
    EXPECT_EQ(index.substr(12), Mbf(8));
  }
}

TEST_F(AppendMessageTest, LongTextIsCutTo254Records) {
  WriteFile(Base(), BaseRecord1(0, 0, 0));
  // 1 MB of text with NUL and 0xFF bytes and CP437 letters among the lines.
  std::string line = std::string("A\x00\xff\x81 line", 10) + "\r\n";
  std::string text;
  while (text.size() < (1u << 20)) text += line;
  const AppendResult r = Post(text);
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r.text_cut);
  EXPECT_EQ(r.text_records, 254u);
  const std::string base = ReadFile(Base());
  EXPECT_EQ(base.size(), 128u * (2 + 254));
  EXPECT_EQ(static_cast<std::uint8_t>(base[128 + 9]), 255);
  // The cut keeps the first 254 records of the stored form, so NUL, 0xFF and the other bytes come
  // through unchanged.
  EXPECT_EQ(base.substr(256), msgbase::TextToRecords(text).substr(0, 254 * 128));
  EXPECT_TRUE(msgbase::CheckBase("C:\\MSGS").clean());
}

TEST_F(AppendMessageTest, AnUnfinishedRecordAtTheEndIsCutOff) {
  // A partial record at the end (a write that was stopped) belongs to no message: the new
  // message takes its place, so that a reader stepping from record 2 reaches it.
  for (std::size_t tail : {1u, 64u, 127u}) {
    SCOPED_TRACE(tail);
    const std::string old = ThreeMessages();
    // The three-message base is 896 bytes. The tail makes its length no multiple of 128, and the
    // posting drops the tail before it writes.
    WriteFile(Base(), old + std::string(tail, 'Z'));
    WriteFile(Index(), ThreeMessageIndex());
    const AppendResult r = Post("x");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.header_record, 8u);
    EXPECT_EQ(ReadFile(Base()), BaseRecord1(4, 1, 4) + old.substr(128) +
                                    HeaderRecord({.number = 4}) + TextRecords("x"));
    EXPECT_TRUE(msgbase::CheckBase("C:\\MSGS").clean());
  }
}

TEST_F(AppendMessageTest, AKilledPostingsLeftoverGivesWayToTheNext) {
  // Killed after its header and half a text record: record 1 never counted it.
  const std::string old = ThreeMessages();
  // The leftover header claims 3 records, but only one and a half follow it. Record 1 still says
  // highest 3, so no reader counts message 4.
  WriteFile(Base(), old + HeaderRecord({.number = 4, .records = 3}) + std::string(60, 'k'));
  WriteFile(Index(), ThreeMessageIndex());
  const msgbase::CheckReport before = msgbase::CheckBase("C:\\MSGS");
  EXPECT_EQ(before.problems,
            std::vector<std::string>{
                "message 4 incomplete (posting stopped): records 8-9 were never counted in record "
                "1 and no reader sees them; the next posting cuts them off, or cut the base back "
                "to 896 bytes"});
  const AppendResult r = Post("x");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.number, 4u);
  EXPECT_EQ(r.header_record, 8u);
  // The leftover is overwritten from record 8 on, and message 4 now takes two whole records.
  EXPECT_EQ(ReadFile(Base()), BaseRecord1(4, 1, 4) + old.substr(128) + HeaderRecord({.number = 4}) +
                                  TextRecords("x"));
  EXPECT_EQ(ReadFile(Index()), ThreeMessageIndex() + Mbf(8));
  EXPECT_TRUE(msgbase::CheckBase("C:\\MSGS").clean());
}

TEST_F(AppendMessageTest, ALeftoverBeforeTheLastMessageIsLeftAlone) {
  // A board that posts at the end of the file stepped past a leftover: message 4 counts, at
  // record 10; the leftover at record 8 is reported, and the next posting goes after message 4.
  std::string old = ThreeMessages() + HeaderRecord({.number = 4}) + std::string(60, 'k');
  old.resize(9 * 128, '\0');
  old += HeaderRecord({.number = 4}) + TextRecords("board's message\xe3");
  old.replace(0, 128, BaseRecord1(4, 1, 4));
  WriteFile(Base(), old);
  WriteFile(Index(), ThreeMessageIndex() + Mbf(10));
  const AppendResult r = Post("x");
  ASSERT_TRUE(r.ok());
  // The next number after highest 4 goes at record 12, just past message 4. The leftover at
  // records 8-9 stays as it is.
  EXPECT_EQ(r.number, 5u);
  EXPECT_EQ(r.header_record, 12u);
  const std::string base = ReadFile(Base());
  EXPECT_EQ(base.substr(128, old.size() - 128), old.substr(128));
  EXPECT_EQ(base.substr(old.size()), HeaderRecord({.number = 5}) + TextRecords("x"));
  EXPECT_EQ(ReadFile(Index()), ThreeMessageIndex() + Mbf(10) + Mbf(12));
  // The checker shows the leftover for what it is.
  const msgbase::CheckReport report = msgbase::CheckBase("C:\\MSGS");
  EXPECT_EQ(report.problems,
            std::vector<std::string>{"record 8: message 4 is left over from an interrupted posting "
                                     "(the index names record 10)"});
}

TEST_F(AppendMessageTest, FilesThatCannotBeOpened) {
  // No base: nothing is created.
  AppendResult r = Post("x");
  // DOS error 2 is file not found. The failed open of the base creates neither file.
  EXPECT_EQ(r.error, AppendError::kOpenFailed);
  EXPECT_EQ(r.stage, AppendStage::kOpenBase);
  EXPECT_EQ(r.dos_error, 2);
  EXPECT_FALSE(fs::exists(Base()));
  EXPECT_FALSE(fs::exists(Index()));

  // A read-only index: refused before the base is touched.
  const std::string old = ThreeMessages();
  WriteFile(Base(), old);
  WriteFile(Index(), ThreeMessageIndex());
  // Removing owner write makes opening the index for writing fail with DOS error 5, access denied.
  // The base bytes stay unchanged.
  fs::permissions(Index(), fs::perms::owner_write, fs::perm_options::remove);
  r = Post("x");
  EXPECT_EQ(r.error, AppendError::kOpenFailed);
  EXPECT_EQ(r.stage, AppendStage::kOpenIndex);
  EXPECT_EQ(r.dos_error, 5);
  EXPECT_EQ(ReadFile(Base()), old);

  // A read-only base.
  fs::permissions(Index(), fs::perms::owner_write, fs::perm_options::add);
  // The index is made writable again first, so that this case can only fail on the base.
  fs::permissions(Base(), fs::perms::owner_write, fs::perm_options::remove);
  r = Post("x");
  EXPECT_EQ(r.stage, AppendStage::kOpenBase);
  EXPECT_EQ(ReadFile(Base()), old);
}

TEST_F(AppendMessageTest, TextMustBeWholeRecords) {
  WriteFile(Base(), BaseRecord1(0, 0, 0));
  // AppendMessage takes text already in stored form, which must be one or more whole 128-byte
  // records. An empty text is refused like the partial sizes.
  for (std::size_t size : {0u, 1u, 127u, 129u}) {
    SCOPED_TRACE(size);
    const AppendResult r = AppendMessage("C:\\MSGS", msgbase::PostedHeader("A", "B", "C", kWhen),
                                         std::string(size, ' '));
    EXPECT_EQ(r.error, AppendError::kBadText);
  }
  EXPECT_EQ(ReadFile(Base()), BaseRecord1(0, 0, 0));
}

TEST_F(AppendMessageTest, WaitsBoundedlyForAnotherWritersRecordLock) {
  WriteFile(Base(), BaseRecord1(0, 0, 0));
  // A second handle on the same base takes the exclusive record lock that AppendMessage must wait
  // for.
  auto [error, holder] = dos::DosFile::Open("C:\\MSGS", dos::DosFile::Mode::kReadWrite);
  ASSERT_EQ(error, 0);
  ASSERT_EQ(holder.LockRecordsExclusive(0), 0);

  const auto start = std::chrono::steady_clock::now();
  // With a 300 ms limit the posting should give up after at least 300 ms and well under 3 s. It
  // reports DOS error 33, lock violation, and writes nothing.
  const AppendResult r = Post("x", 300);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(r.error, AppendError::kLockTimeout);
  EXPECT_EQ(r.stage, AppendStage::kWriteMessage);
  EXPECT_EQ(r.dos_error, 33);
  EXPECT_GE(waited, std::chrono::milliseconds(300));
  EXPECT_LT(waited, std::chrono::seconds(3));
  EXPECT_EQ(ReadFile(Base()), BaseRecord1(0, 0, 0));

  // Released during the wait: the posting goes through.
  std::thread release([&holder] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    holder.Close();
  });
  EXPECT_TRUE(Post("x", 5000).ok());
  release.join();
  EXPECT_TRUE(msgbase::CheckBase("C:\\MSGS").clean());
}

TEST_F(AppendMessageTest, WaitsBoundedlyForTheLockedMark) {
  std::string locked = BaseRecord1(0, 0, 0);
  // "LOCKED" at bytes 16-21 of record 1 is the mark another board leaves while it writes. The
  // posting waits for it to go and gives up after the limit, without creating the index.
  locked.replace(16, 6, "LOCKED");
  WriteFile(Base(), locked);
  const AppendResult r = Post("x", 300);
  EXPECT_EQ(r.error, AppendError::kLockMarkStays);
  EXPECT_EQ(r.stage, AppendStage::kWriteMessage);
  EXPECT_EQ(ReadFile(Base()), locked);
  EXPECT_FALSE(fs::exists(Index()));

  // The other board clears its mark while the posting waits.
  std::thread unlock([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // In place, as a board rewrites its record 1: the file never looks shorter meanwhile.
    std::fstream base(Base(), std::ios::in | std::ios::out | std::ios::binary);
    base.seekp(16);
    base.write("      ", 6);
  });
  const AppendResult later = Post("x", 5000);
  unlock.join();
  ASSERT_TRUE(later.ok());
  // The spaces the other board wrote at bytes 16-21 are kept. The posting rewrites only the
  // numbers in record 1, to highest 1, lowest 0 and active 1.
  std::string expected = BaseRecord1(1, 0, 1);
  expected.replace(16, 6, "      ");
  EXPECT_EQ(ReadFile(Base()).substr(0, 128), expected);
}

}  // namespace
