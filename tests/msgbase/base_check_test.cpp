/*
 * Checks CheckBase against bases built byte by byte: a consistent one, one fault planted at a
 * time, a walk that visits every message, and the msgscan front end both called in-process and run
 * as a built program. CheckBase reads record 1 and then follows each header's record count to the
 * next header. It compares what it finds with record 1's numbers and with the index. Each
 * disagreement becomes one line in problems, and clean() holds only when there are none.
 */
#include "msgbase/base_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base_fixture.h"
#include "dosservices/process.h"
#include "msgbase/msgscan.h"
#include "support/run_program.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using msgbase::CheckBase;
using msgbase::CheckReport;
using msgbase_test::BaseRecord1;
using msgbase_test::HeaderRecord;
using msgbase_test::Mbf;
using msgbase_test::TextRecords;
using testing_support::ReadFile;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

// Three messages, lowest 1: message 2 takes three records (a 200-byte text), message 3 is killed.
struct SoundBase {
  std::string base;
  std::string index;
  SoundBase() {
    // Highest 3, lowest 1 and active 2, since message 3 carries the killed flag 0xE2 instead of
    // the default 0xE1.
    base = BaseRecord1(3, 1, 2);
    base += HeaderRecord({.number = 1, .to = "ALICE"}) + TextRecords(
                                                             "Hello\xe3"
                                                             "Alice\xe3");
    // A 200-byte text pads to two text records, so message 2 takes records 4-6 and message 3
    // starts at record 7. That matches the index 2, 4, 7.
    base += HeaderRecord({.number = 2, .records = 3, .to = "BOB"}) +
            TextRecords(std::string(199, 'b') + "\xe3");
    base += HeaderRecord({.number = 3, .active = 0xE2}) + TextRecords("gone\xe3");
    index = Mbf(2) + Mbf(4) + Mbf(7);
  }
};

class BaseCheckTest : public ::testing::Test {
 protected:
  // Any previous index is removed first, so nullopt really means no MSGS.NDX, and each case sees
  // only its own files.
  CheckReport Check(const std::string& base, const std::optional<std::string>& index) {
    WriteFile(dir_ / "MSGS", base);
    fs::remove(dir_ / "MSGS.NDX");
    if (index) WriteFile(dir_ / "MSGS.NDX", *index);
    return CheckBase("C:\\MSGS");
  }

  TempDir dir_;
  ScopedEnv drives_{"DOSDRIVES", "C=" + dir_.path().string()};
};

TEST_F(BaseCheckTest, SoundBasesAreClean) {
  const SoundBase sound;
  CheckReport report = Check(sound.base, sound.index);
  EXPECT_TRUE(report.clean()) << testing::PrintToString(report.problems);
  EXPECT_EQ(report.messages, 3u);
  EXPECT_EQ(report.active_messages, 2u);
  // An empty base needs no index yet.
  report = Check(BaseRecord1(0, 0, 0), std::nullopt);
  EXPECT_TRUE(report.clean()) << testing::PrintToString(report.problems);
}

TEST_F(BaseCheckTest, EveryDisagreementIsOneProblemLine) {
  const SoundBase sound;
  // with returns a copy of the bytes with put written over them at offset at, planting one fault
  // in an otherwise sound base.
  auto with = [](std::string bytes, std::size_t at, std::string_view put) {
    bytes.replace(at, put.size(), put);
    return bytes;
  };
  // Offsets in the cases follow the layout: 128 * (r - 1) is record r, +1 is the header's number
  // and +9 is its record count. So 128 * 6 + 9 is message 3's count, and 128 + 9 set to 3 makes
  // message 1 step into record 5, a text record of message 2.
  struct Case {
    const char* what;
    std::string base;
    std::optional<std::string> index;
    std::string problem;
  } cases[] = {
      {"short base", "abc", sound.index, "shorter than record 1"},
      {"partial record", sound.base + "xx", sound.index, "no multiple of 128"},
      {"garbage highest", with(sound.base, 0, std::string("\x00\x00\x40\x81", 4)), sound.index,
       "highest number is no whole number"},
      {"active count", with(sound.base, 8, Mbf(3)), sound.index,
       "active count 3, but 2 messages are active"},
      {"highest too high", with(sound.base, 0, Mbf(9)), sound.index,
       "highest number 9, but the highest message is 3"},
      {"message above highest", with(sound.base, 128 * 3 + 1, Mbf(5)), sound.index,
       "record 4: message 5 lies above the highest number 3"},
      // Highest + 1 after the last message, with its index entry: a posting stopped before
      // it wrote record 1.
      {"message uncounted at the end", with(sound.base, 0, Mbf(2)), sound.index,
       "message 3 incomplete (posting stopped): records 7-8 were never counted"},
      {"count past the end", with(sound.base, 128 * 6 + 9, "\x05"), sound.index,
       "message 3 has 5 records, past the end of the base"},
      {"count 0", with(sound.base, 128 * 3 + 9, std::string(1, '\0')), sound.index,
       "record 4: message 2 has record count 0"},
      {"walk into text", with(sound.base, 128 + 9, "\x03"), sound.index,
       "record 5: no message header"},
      {"repeated number", with(sound.base, 128 * 3 + 1, Mbf(1)), Mbf(0) + Mbf(0) + Mbf(7),
       "message 1 was already found at record 2"},
      {"index points elsewhere", sound.base, Mbf(2) + Mbf(2) + Mbf(7),
       "index entry of message 2 points at record 2, which holds message 1"},
      {"index points at text", sound.base, Mbf(3) + Mbf(4) + Mbf(7),
       "index entry of message 1 points at record 3, which holds no message header"},
      {"index points past the end", sound.base, Mbf(2) + Mbf(4) + Mbf(99),
       "index entry of message 3 points at record 99"},
      {"index entry missing", sound.base, Mbf(2) + Mbf(0) + Mbf(7),
       "record 4: message 2 has no index entry"},
      {"index too short", sound.base, Mbf(2), "record 4: message 2 has no index entry"},
      {"index garbage", sound.base, Mbf(2) + std::string("\x00\x00\x40\x81", 4) + Mbf(7),
       "index entry of message 2 is no whole number"},
      {"index above highest", sound.base, sound.index + Mbf(2),
       "index entry of message 4 lies above the highest number 3"},
      {"index length", sound.base, sound.index + "x", "index length 13 is no multiple of 4"},
      {"index missing", sound.base, std::nullopt, "MSGS.NDX cannot be read (DOS error 2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CheckReport report = Check(c.base, c.index);
    EXPECT_FALSE(report.clean());
    bool found = false;
    for (const std::string& problem : report.problems) {
      // Problems are matched by substring, so each case pins only the distinctive part of its
      // line.
      found = found || problem.find(c.problem) != std::string::npos;
    }
    EXPECT_TRUE(found) << testing::PrintToString(report.problems);
  }
}

TEST_F(BaseCheckTest, VisitsEveryMessageWithItsText) {
  const SoundBase sound;
  WriteFile(dir_ / "MSGS", sound.base);
  std::vector<std::string> seen;
  // The callback runs for killed messages too, with the message's header record and its text
  // records. The text sizes are 128 and 256, one and two records.
  CheckBase("C:\\MSGS", [&seen](const msgbase::StoredMessage& m) {
    seen.push_back(std::to_string(m.record) + " " + m.header.to.substr(0, 5) + " " +
                   std::to_string(m.text_records.size()));
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"2 ALICE 128", "4 BOB   256", "7 JOHN  128"}));
}

TEST_F(BaseCheckTest, MsgscanListsAndChecks) {
  SoundBase sound;
  // A CP437 letter and an escape byte in a caller's text.
  sound.base.replace(128 * 2, 128,
                     TextRecords("H\x81llo\x1b[2J\xe3"
                                 "Alice\xe3"));
  WriteFile(dir_ / "MSGS", sound.base);
  WriteFile(dir_ / "MSGS.NDX", sound.index);
  std::string out;
  auto write = [&out](std::string_view text) { out += text; };

  // /L lists each message, then the summary line. The text's line-end byte becomes a newline, and
  // the escape byte is shown as a space, leaving "[2J".
  EXPECT_EQ(msgbase::RunMsgscan({"/L", "C:\\MSGS"}, write), 0);
  EXPECT_EQ(out,
            "Message 1  Date 03-05-96  Time 14:07  Status *\n"
            "To:      ALICE\nFrom:    SYSOP\nSubject: SIFTER - UPLOAD FAILURE\n\n"
            "H\x81llo [2J\nAlice\n\n"
            "Message 2  Date 03-05-96  Time 14:07  Status *\n"
            "To:      BOB\nFrom:    SYSOP\nSubject: SIFTER - UPLOAD FAILURE\n\n" +
                std::string(199, 'b') +
                "\n\n"
                "Message 3  Date 03-05-96  Time 14:07  Status *  (killed)\n"
                "To:      JOHN DOE\nFrom:    SYSOP\nSubject: SIFTER - UPLOAD FAILURE\n\n"
                "gone\n\n"
                "C:\\MSGS: 3 messages, 2 active, highest 3, lowest 1: clean\n");

  out.clear();
  WriteFile(dir_ / "MSGS.NDX", Mbf(2) + Mbf(0) + Mbf(2));
  // Exit code 1 means problems were found, and each one is printed after the base name. Here the
  // zero entry for message 2 and message 3's entry at record 2 are both reported.
  EXPECT_EQ(msgbase::RunMsgscan({"C:\\MSGS"}, write), 1);
  EXPECT_EQ(out,
            "C:\\MSGS: record 4: message 2 has no index entry\n"
            "C:\\MSGS: index entry of message 3 points at record 2, which holds message 1\n");

  out.clear();
  // Exit code 2 covers a base that cannot be opened and any bad command line: no argument, /L
  // alone, an unknown switch or two bases.
  EXPECT_EQ(msgbase::RunMsgscan({"C:\\NONE"}, write), 2);
  EXPECT_EQ(out, "msgscan: cannot open C:\\NONE (DOS error 2)\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"/L"}, {"/X", "C:\\MSGS"}, {"C:\\MSGS", "C:\\MSGS"}}) {
    SCOPED_TRACE(args.size());
    out.clear();
    EXPECT_EQ(msgbase::RunMsgscan(args, write), 2);
    EXPECT_TRUE(out.starts_with("usage: msgscan")) << out;
  }
}

TEST_F(BaseCheckTest, MsgscanProgramWritesUtf8WhenAsked) {
  SoundBase sound;
  sound.base.replace(128 * 2, 128, TextRecords("H\x81llo\xe3"));
  WriteFile(dir_ / "MSGS", sound.base);
  WriteFile(dir_ / "MSGS.NDX", sound.index);
  // DOSCONSOLE chooses how the built program writes text. With utf8 the letter comes out as its
  // two-byte UTF-8 form, and with raw the stored byte comes out unchanged.
  for (const char* console : {"utf8", "raw"}) {
    SCOPED_TRACE(console);
    ScopedEnv mode("DOSCONSOLE", console);
    const testing_support::ProgramRun run =
        testing_support::RunBuiltProgram("msgscan", {"/L", "C:\\MSGS"}, {}, dir_ / "out.txt");
    EXPECT_EQ(run.exit_code, 0);
    const std::string& shown = run.output;
    EXPECT_NE(shown.find(std::string(console) == "utf8" ? "H\xc3\xbcllo\n" : "H\x81llo\n"),
              std::string::npos)
        << shown;
  }
}

TEST_F(BaseCheckTest, MsgscanProgramAnswersHelpAndVersionAlone) {
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string starts;
  };
  const Case cases[] = {
      {{"--help"}, 0, "usage: msgscan [/L] base\n       msgscan --help"},
      {{"--version"}, 0, "msgscan 2.0\n"},
      {{"--help", "C:\\MSGS"}, 2, "usage: msgscan [/L] base\n  checks"},  // a bad command line
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + std::to_string(c.args.size()));
    // argv[0] is the program's own path, as RunHostProgram takes it, followed by the case's
    // arguments.
    std::vector<std::string> argv{testing_support::BinPath("msgscan").string()};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    dos::HostRunOptions options;
    options.stdout_path = dir_ / "out.txt";
    EXPECT_EQ(dos::RunHostProgram(argv, options), c.exit_code);
    const std::string shown = ReadFile(dir_ / "out.txt");
    EXPECT_TRUE(shown.starts_with(c.starts)) << shown;
  }
}

}  // namespace
