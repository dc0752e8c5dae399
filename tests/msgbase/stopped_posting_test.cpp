// Postings stopped (as by a kill) or failed (as by a full disk) at each of their writes, and
// the base that the checker and the next posting find afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "msgbase/append_message.h"
#include "msgbase/base_check.h"
#include "msgbase/message_text.h"
#include "msgbase/msgscan.h"
#include "msgbase/posting_writes.h"
#include "support/testenv.h"

namespace {

using msgbase::AppendError;
using msgbase::AppendResult;
using msgbase::PostingStep;
using msgbase::PostingWrite;
using msgbase::WriteHook;
using msgbase::WriteVerdict;
using msgbase_test::BaseRecord1;
using msgbase_test::HeaderRecord;
using msgbase_test::Mbf;
using msgbase_test::TextRecords;
using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

const dos::DateTime kWhen{1996, 3, 5, 14, 7, 30};

// A message as a reader should find it.
struct Message {
  std::uint32_t number = 0;
  std::string to;
  std::string text;  // as RecordsToText gives it
  bool operator==(const Message&) const = default;
};

void PrintTo(const Message& m, std::ostream* out) {
  *out << m.number << " to " << m.to << ": " << testing::PrintToString(m.text);
}

// Earlier messages 1-3 (lowest 1), the middle one of three text records, and their index.
std::string EarlierBase() {
  std::string base = BaseRecord1(3, 1, 3);
  base += HeaderRecord({.number = 1, .to = "ALICE"}) + TextRecords("one\xe3");
  base += HeaderRecord({.number = 2, .records = 4, .to = "BOB"}) +
          TextRecords(std::string(300, 'b') + "\xe3");
  base += HeaderRecord({.number = 3, .to = "CAROL"}) + TextRecords("three\xe3");
  return base;
}
const std::string kEarlierIndex = Mbf(2) + Mbf(4) + Mbf(8);
const std::vector<Message> kEarlier = {
    {1, "ALICE", "one\n"}, {2, "BOB", std::string(300, 'b') + "\n"}, {3, "CAROL", "three\n"}};

// The stopped posting's text takes three records, so that it can be torn between them.
const std::string kStoppedText = std::string(200, 's') + "\r\n" + std::string(100, 't') + "\r\n";

// Repairs: the lines by which the checker names what a stopped posting left.
bool NamesARepair(const std::string& line) {
  return line.starts_with("message 4 incomplete (posting stopped): ") ||
         (line.find(" is no multiple of 128: ") != std::string::npos &&
          line.find("an unfinished record") != std::string::npos) ||
         line.starts_with(
             "index entry of message 4 lies above the highest number 3: left by a "
             "stopped posting");
}

// Counts the writes of a posting and answers one of them as told.
WriteHook AtWrite(std::size_t which, WriteVerdict verdict,
                  std::shared_ptr<std::vector<PostingWrite>> seen =
                      std::make_shared<std::vector<PostingWrite>>()) {
  return [which, verdict, seen](const PostingWrite& write) {
    seen->push_back(write);
    return seen->size() == which + 1 ? verdict : WriteVerdict{};
  };
}

class StoppedPostingTest : public ::testing::Test {
 protected:
  AppendResult Post(std::string_view to, std::string_view text, WriteHook hook = {}) {
    msgbase::AppendOptions options;
    options.lock_timeout_ms = 2000;
    options.before_write = std::move(hook);
    return msgbase::AppendMessage(
        "C:\\MSGS", msgbase::PostedHeader(to, "SYSOP", "SIFTER - UPLOAD FAILURE", kWhen),
        msgbase::TextToRecords(text), options);
  }

  // What a reader stepping from record 2 finds, and the checker's lines.
  msgbase::CheckReport Read(std::vector<Message>& found) const {
    found.clear();
    return msgbase::CheckBase("C:\\MSGS", [&found](const msgbase::StoredMessage& m) {
      found.push_back({*m.header.number.ToWhole(), m.header.to.substr(0, m.header.to.find("  ")),
                       msgbase::RecordsToText(m.text_records)});
    });
  }

  // ExpectEarlierIntact: the earlier messages' records are as they were, byte for byte, and a
  // reader finds them first; every problem line names a repair, and msgscan agrees.
  void ExpectEarlierIntact() const {
    const std::string earlier = EarlierBase();
    EXPECT_EQ(ReadFile(dir_ / "MSGS").substr(128, earlier.size() - 128), earlier.substr(128));
    std::vector<Message> found;
    const msgbase::CheckReport report = Read(found);
    ASSERT_GE(found.size(), 3u);
    EXPECT_EQ(std::vector<Message>(found.begin(), found.begin() + 3), kEarlier);
    for (const std::string& problem : report.problems) {
      EXPECT_TRUE(NamesARepair(problem)) << problem;
    }
    std::string shown;
    const int exit_code =
        msgbase::RunMsgscan({"C:\\MSGS"}, [&shown](std::string_view text) { shown += text; });
    EXPECT_EQ(exit_code, report.clean() ? 0 : 1) << shown;
  }

  // ExpectNextPostingLands: a normal posting gets number 4, is whole, and is the last message
  // a reader finds, after the earlier ones; the base is clean again.
  void ExpectNextPostingLands() {
    const AppendResult next = Post("NEXT CALLER", "next\r\n");
    ASSERT_TRUE(next.ok()) << next.reason;
    EXPECT_EQ(next.number, 4u);
    std::vector<Message> found;
    const msgbase::CheckReport report = Read(found);
    EXPECT_TRUE(report.clean()) << testing::PrintToString(report.problems);
    std::vector<Message> expected = kEarlier;
    expected.push_back({4, "NEXT CALLER", "next\n"});
    EXPECT_EQ(found, expected);
    // The board finds it through the index too.
    EXPECT_EQ(ReadFile(dir_ / "MSGS.NDX").substr(12, 4), Mbf(next.header_record));
    EXPECT_EQ(ReadFile(dir_ / "MSGS").substr((next.header_record - 1) * 128, 128),
              HeaderRecord({.number = 4, .to = "NEXT CALLER"}));
  }

  TempDir dir_;
  ScopedEnv drives_{"DOSDRIVES", "C=" + dir_.path().string()};
};

// The bases a posting may start from: sound, or with what an earlier stop left behind.
struct Start {
  const char* what;
  std::string base;
  std::string index;
};

std::vector<Start> Starts() {
  const std::string earlier = EarlierBase();
  return {
      {"sound", earlier, kEarlierIndex},
      {"a header and part of its text left",
       earlier + HeaderRecord({.number = 4, .records = 4}) + std::string(200, 'k'), kEarlierIndex},
      {"a whole uncounted message with its index entry",
       earlier + HeaderRecord({.number = 4}) + TextRecords("old\xe3"), kEarlierIndex + Mbf(10)},
      {"an unfinished record", earlier + std::string(50, 'z'), kEarlierIndex},
      {"an index entry past the end", earlier, kEarlierIndex + Mbf(10)},
  };
}

// The writes of a posting from each start, in order: the header with its final record count
// before any text, record 1 last of all.
TEST_F(StoppedPostingTest, WritesInOrder) {
  for (const Start& start : Starts()) {
    SCOPED_TRACE(start.what);
    WriteFile(dir_ / "MSGS", start.base);
    WriteFile(dir_ / "MSGS.NDX", start.index);
    auto seen = std::make_shared<std::vector<PostingWrite>>();
    ASSERT_TRUE(Post("CALLER", kStoppedText, AtWrite(99, {}, seen)).ok());
    std::vector<PostingStep> steps;
    for (const PostingWrite& w : *seen) steps.push_back(w.step);
    std::vector<PostingStep> expected = {PostingStep::kMessageHeader, PostingStep::kText,
                                         PostingStep::kIndexEntry, PostingStep::kBaseHeader};
    if (start.base.size() != EarlierBase().size()) {
      expected.insert(expected.begin(), PostingStep::kCutLeftover);
    }
    EXPECT_EQ(steps, expected);
  }
}

// Every stop point of every write: before each write, and inside the text at every half
// record. A single record written in place (a header, record 1, an index entry) lies within one
// page of the file and is written whole or not at all; the text spans pages and may be cut.
TEST_F(StoppedPostingTest, StoppedOrFailedAtAnyWrite) {
  for (const Start& start : Starts()) {
    // The writes of this start's posting, so that each can be stopped in turn.
    WriteFile(dir_ / "MSGS", start.base);
    WriteFile(dir_ / "MSGS.NDX", start.index);
    auto seen = std::make_shared<std::vector<PostingWrite>>();
    ASSERT_TRUE(Post("CALLER", kStoppedText, AtWrite(99, {}, seen)).ok());
    struct Point {
      std::size_t write;
      std::uint64_t bytes_first;
    };
    std::vector<Point> points;
    for (std::size_t w = 0; w < seen->size(); ++w) {
      points.push_back({w, 0});
      if ((*seen)[w].step != PostingStep::kText) continue;
      for (std::uint64_t b = 64; b < (*seen)[w].size; b += 64) points.push_back({w, b});
    }
    for (const Point& point : points) {
      for (const auto action : {WriteVerdict::Action::kStop, WriteVerdict::Action::kFail}) {
        const PostingStep step = (*seen)[point.write].step;
        SCOPED_TRACE(std::string(start.what) + ": " +
                     (action == WriteVerdict::Action::kStop ? "stopped" : "failed") + " at " +
                     std::string(msgbase::PostingStepName(step)) + " after " +
                     std::to_string(point.bytes_first) + " bytes");
        WriteFile(dir_ / "MSGS", start.base);
        WriteFile(dir_ / "MSGS.NDX", start.index);
        const AppendResult r =
            Post("CALLER", kStoppedText, AtWrite(point.write, {action, point.bytes_first}));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error, action == WriteVerdict::Action::kStop ? AppendError::kStopped
                                                                 : AppendError::kWriteFailed);
        ExpectEarlierIntact();
        if (action == WriteVerdict::Action::kFail && step != PostingStep::kCutLeftover) {
          // A failed posting cleans up at once: nothing of it is left in the base.
          EXPECT_EQ(ReadFile(dir_ / "MSGS"), EarlierBase());
        }
        ExpectNextPostingLands();
      }
    }
  }
}

// A stop after a stop: the second posting starts from what the first left.
TEST_F(StoppedPostingTest, StoppedTwiceInARow) {
  constexpr std::size_t kMostWrites = 5;
  for (std::size_t first = 0; first < kMostWrites - 1; ++first) {
    for (std::size_t second = 0; second < kMostWrites; ++second) {
      SCOPED_TRACE("first stopped before write " + std::to_string(first) + ", second before " +
                   std::to_string(second));
      WriteFile(dir_ / "MSGS", EarlierBase());
      WriteFile(dir_ / "MSGS.NDX", kEarlierIndex);
      ASSERT_EQ(Post("FIRST", kStoppedText, AtWrite(first, WriteVerdict::StopAfter(0))).error,
                AppendError::kStopped);
      const AppendResult r =
          Post("SECOND", kStoppedText, AtWrite(second, WriteVerdict::StopAfter(0)));
      if (r.ok()) continue;  // fewer writes than that: nothing was left to cut
      ExpectEarlierIntact();
      ExpectNextPostingLands();
    }
  }
}

}  // namespace
