// Posting template messages into real message bases in the board's layout, checked with the
// message-base checker and the msgscan program.
#include "sift/messages/post_template_message.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dosservices/clock.h"
#include "dosservices/process.h"
#include "msgbase/base_check.h"
#include "msgbase/mbf.h"
#include "msgbase/message_header.h"
#include "msgbase/message_text.h"
#include "sift/errors/run_abort.h"
#include "sift/errors/runtime_errors.h"
#include "sift/run/step_codes.h"
#include "sift/run/upload_run.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::ScopedCwd;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

// Cuts or blank-pads text to the fixed width the header name fields hold. For example, "SYSOP" at
// width 25 becomes SYSOP followed by 20 blanks.
std::string Padded(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

// The Mbf byte encoding of a whole number, in the form the base's record 1 and the index entries
// are compared in.
std::string MbfBytes(std::uint32_t n) {
  const msgbase::Mbf mbf = *msgbase::Mbf::FromWhole(n);
  return std::string(mbf.bytes.begin(), mbf.bytes.end());
}

// Record 1 of a base: highest, lowest and active numbers, the rest blank.
std::string BaseRecord1(std::uint32_t highest, std::uint32_t lowest, std::uint32_t active) {
  // The index check below takes MbfBytes as four bytes, so 3 × 4 + 116 fills one 128-byte record.
  return MbfBytes(highest) + MbfBytes(lowest) + MbfBytes(active) + std::string(116, ' ');
}

// One stored message as the checker reports it: its record number in the base, its header and its
// raw text records.
struct Posted {
  std::uint32_t record = 0;
  msgbase::MessageHeader header;
  std::string text_records;
};

// Each @...@ field is filled from run_: caller name, upload name, pass/fail word and failed test.
// The first test shows the filled text.
const std::string kOldDate =
    "Dear @SUSERNAME@,\r\nyour upload @SFILENAME@ @SPASSFAIL@ @SFAILREASON@.\r\n";

// Builds a C: drive in a temporary directory through DOSDRIVES, with a working directory of NODE,
// so the DOS paths in run_ and in the bases resolve there.
class PostTemplateMessage : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* dir : {"PCB", "MSGS", "SIFT/MSG", "NODE"}) fs::create_directories(tmp_ / dir);
    // Working in NODE lets the tests check that no Temp.$$$ is left behind there.
    cwd_.emplace(tmp_ / "NODE");
    // PCBOARD.DAT line 31 names the conference-names file; its blocks of 33 lines name the bases
    // of conferences 0 (line 10) and 2 (line 76); conference 1 has none.
    std::string dat;
    for (int line = 1; line <= 40; ++line) dat += (line == 31 ? "C:\\PCB\\CNAMES" : "") + crlf_;
    WriteFile(tmp_ / "PCB" / "PCBOARD.DAT", dat);
    std::string names;
    for (int line = 1; line <= 99; ++line) {
      names += (line == 10 ? "C:\\MSGS\\MAIN" : line == 76 ? "C:\\MSGS\\CONF2" : "") + crlf_;
    }
    WriteFile(tmp_ / "PCB" / "CNAMES", names);
    // Both bases start empty: highest, lowest and active numbers all 0.
    WriteFile(tmp_ / "MSGS" / "MAIN", BaseRecord1(0, 0, 0));
    WriteFile(tmp_ / "MSGS" / "CONF2", BaseRecord1(0, 0, 0));
    WriteFile(tmp_ / "SIFT" / "MSG" / "OldDate.Msg", kOldDate);

    // The directories end in a backslash, and the message directory is where the template names
    // are looked up.
    run_.places.bbs_dir = "C:\\PCB\\";
    run_.places.work_dir = "C:\\NODE\\SIFT.DIR";
    run_.config.msgdir = "C:\\SIFT\\MSG\\";
    run_.config.sendusermsg = "Y";
    run_.config.sendsysopmsg = "Y";
    // The name is stored padded to 25, as the header's to field is expected to carry it.
    run_.caller.user_name = Padded("JOHN CALLER", 25);
    // Conference 2 selects CONF2 through the names file.
    run_.caller.conference = 2;
    run_.upload.name = "FILE.ZIP";
    run_.outcome.pass_fail = "FAILED";
    run_.outcome.failed_test = "DATE checking";
  }

  // Messages: every message of a base, after the checker found the base and its index clean.
  std::vector<Posted> Messages(std::string_view base) {
    std::vector<Posted> messages;
    // The base is named by its DOS path, and the callback collects each message the checker walks.
    const msgbase::CheckReport report = msgbase::CheckBase(
        std::string("C:\\MSGS\\") + std::string(base), [&](const msgbase::StoredMessage& m) {
          messages.push_back({m.record, m.header, m.text_records});
        });
    EXPECT_TRUE(report.clean()) << base << ": "
                                << (report.problems.empty() ? "" : report.problems.front());
    // The active count from record 1 must match the messages the walk saw, so none is skipped.
    EXPECT_EQ(report.active_messages, messages.size());
    return messages;
  }

  // The raw bytes of a base, used to prove it was left untouched.
  std::string Base(std::string_view base) const { return ReadFile(tmp_ / "MSGS" / base); }

  TempDir tmp_;
  // Declared after tmp_, so the temporary path already exists when this member is built.
  ScopedEnv drives_{"DOSDRIVES", "C=" + tmp_.path().string()};
  // Declared after tmp_ and drives_, so it is destroyed first and the old working directory
  // returns before they go.
  std::optional<ScopedCwd> cwd_;
  const std::string crlf_ = "\r\n";
  // The callable ignores its text argument.
  sift::UploadRun run_{[](std::string_view) {}};
};

TEST_F(PostTemplateMessage, CallerMessageInTheCallersConference) {
  const std::string today = msgbase::MessageDate(dos::LocalNow());
  sift::PostTemplateMessage(run_, "OldDate.Msg");

  const std::vector<Posted> messages = Messages("CONF2");
  ASSERT_EQ(messages.size(), 1u);
  const Posted& m = messages[0];
  // Record 1 is the base's own header record, so the first message starts at record 2.
  EXPECT_EQ(m.record, 2u);
  EXPECT_EQ(m.header.status, '*');
  EXPECT_EQ(m.header.number.ToWhole(), 1u);
  // The count includes the header record: here one header plus one text record for 63 bytes of
  // text.
  EXPECT_EQ(m.header.record_count, 2);
  EXPECT_EQ(m.header.to, Padded("JOHN CALLER", 25));
  EXPECT_EQ(m.header.from, Padded("SYSOP", 25));
  EXPECT_EQ(m.header.subject, Padded("SIFTER - UPLOAD FAILURE", 25));
  EXPECT_EQ(m.header.date, today);
  EXPECT_EQ(m.header.active_flag, msgbase::kActiveMessage);
  const std::string text = "Dear JOHN CALLER,\r\nyour upload FILE.ZIP FAILED DATE checking.\r\n";
  EXPECT_EQ(m.text_records, msgbase::TextToRecords(text));
  // "Dear JOHN CALLER," is 17 bytes, and its CR LF is stored as the single byte 0xE3.
  EXPECT_EQ(m.text_records.substr(0, 18), "Dear JOHN CALLER,\xe3");
  // The index entry of message 1 (lowest number 0) is at bytes 4-7 and names record 2.
  EXPECT_EQ(ReadFile(tmp_ / "MSGS" / "CONF2.NDX").substr(4, 4), MbfBytes(2));
  EXPECT_EQ(Base("MAIN"), BaseRecord1(0, 0, 0));
  // The working directory is NODE, and the posting leaves no Temp.$$$ there.
  EXPECT_FALSE(fs::exists(tmp_ / "NODE" / "Temp.$$$"));
  // The step code stops at the last posting step reached.
  EXPECT_EQ(run_.step_code, sift::step::kPostWriteIndex);

  // The sysop's own checker agrees.
  dos::HostRunOptions quiet;
  // msgscan's output is captured so that a failing run prints it.
  quiet.stdout_path = tmp_ / "msgscan.out";
  quiet.stderr_to_stdout = true;
  EXPECT_EQ(
      dos::RunHostProgram({testing_support::BinPath("msgscan").string(), "C:\\MSGS\\CONF2"}, quiet),
      0)
      << ReadFile(tmp_ / "msgscan.out");
}

// Two postings into one base get numbers 1 and 2 in the order posted.
TEST_F(PostTemplateMessage, VirusCallerThenSysop) {
  WriteFile(tmp_ / "SIFT" / "MSG" / "UsrVirus.Msg", "Your upload @SFILENAME@ held a virus.\r\n");
  WriteFile(tmp_ / "SIFT" / "MSG" / "SysVirus.Msg", "@SUSERNAME@ uploaded a virus.\r\n");
  sift::PostTemplateMessage(run_, "UsrVirus.Msg");
  sift::PostTemplateMessage(run_, "SysVirus.Msg");

  const std::vector<Posted> messages = Messages("CONF2");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].header.to, Padded("JOHN CALLER", 25));
  EXPECT_EQ(messages[0].text_records,
            msgbase::TextToRecords("Your upload FILE.ZIP held a virus.\r\n"));
  EXPECT_EQ(messages[1].header.to, Padded("SYSOP", 25));
  EXPECT_EQ(messages[1].header.number.ToWhole(), 2u);
  EXPECT_EQ(messages[1].text_records, msgbase::TextToRecords("JOHN CALLER uploaded a virus.\r\n"));
}

TEST_F(PostTemplateMessage, WhichBaseAndWhetherToPost) {
  WriteFile(tmp_ / "SIFT" / "MSG" / "SysVirus.Msg", "Virus.\r\n");
  struct Case {
    const char* what;
    std::string template_name;
    std::string user_name;
    std::string sendusermsg;
    std::string sendsysopmsg;
    std::string sendmsgtomain;
    int conference;
    const char* base;  // where the message goes; nullptr: nowhere
    const char* to;
  };
  // The cases show that caller names are compared exactly, so only "SYSOP" and "SYSOP LOCAL MODE"
  // stop a caller message. Sysop templates match whatever their case, and sendmsgtomain redirects
  // to MAIN.
  const Case cases[] = {
      {"caller", "OldDate.Msg", "JOHN CALLER", "Y", "", "", 2, "CONF2", "JOHN CALLER"},
      {"to the main board", "OldDate.Msg", "JOHN CALLER", "Y", "", "Y", 2, "MAIN", "JOHN CALLER"},
      {"caller messages off", "OldDate.Msg", "JOHN CALLER", "", "Y", "", 2, nullptr, ""},
      {"caller named SYSOP", "OldDate.Msg", "SYSOP", "Y", "Y", "", 2, nullptr, ""},
      {"local mode", "OldDate.Msg", "SYSOP LOCAL MODE", "Y", "Y", "", 2, nullptr, ""},
      {"lower-case sysop name is a caller", "OldDate.Msg", "sysop", "Y", "", "", 2, "CONF2",
       "sysop"},
      {"no such template", "BadTD0.Msg", "JOHN CALLER", "Y", "Y", "", 2, nullptr, ""},
      {"conference without a base", "OldDate.Msg", "JOHN CALLER", "Y", "", "", 1, nullptr, ""},
      {"conference past the names file", "OldDate.Msg", "JOHN CALLER", "Y", "", "", 7, nullptr, ""},
      {"sysop message", "SysVirus.Msg", "SYSOP LOCAL MODE", "", "Y", "", 2, "CONF2", "SYSOP"},
      {"sysop message in any case", "sysvirus.msg", "JOHN CALLER", "", "Y", "", 2, "CONF2",
       "SYSOP"},
      {"sysop messages off", "SysVirus.Msg", "JOHN CALLER", "Y", "", "", 2, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both bases are reset to empty, since an earlier case may have posted into one.
    WriteFile(tmp_ / "MSGS" / "MAIN", BaseRecord1(0, 0, 0));
    WriteFile(tmp_ / "MSGS" / "CONF2", BaseRecord1(0, 0, 0));
    run_.caller.user_name = Padded(c.user_name, 25);
    run_.config.sendusermsg = c.sendusermsg;
    run_.config.sendsysopmsg = c.sendsysopmsg;
    run_.config.sendmsgtomain = c.sendmsgtomain;
    run_.caller.conference = c.conference;
    sift::PostTemplateMessage(run_, c.template_name);
    for (const char* base : {"MAIN", "CONF2"}) {
      SCOPED_TRACE(base);
      if (c.base != nullptr && std::string_view(base) == c.base) {
        const std::vector<Posted> messages = Messages(base);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].header.to, Padded(c.to, 25));
      } else {
        // Every base not named by the case must be byte for byte the empty record 1.
        EXPECT_EQ(Base(base), BaseRecord1(0, 0, 0));
      }
    }
    EXPECT_FALSE(fs::exists(tmp_ / "NODE" / "Temp.$$$"));
  }
}

TEST_F(PostTemplateMessage, TextLengthsAndRecordCounts) {
  struct Case {
    const char* what;
    std::string template_text;
    std::uint8_t record_count;
  };
  const Case cases[] = {
      // An empty template still gives one text record of blanks.
      {"empty", "", 2},
      // 126 characters and CR LF: 127 bytes with the line end, one record.
      {"one record", std::string(126, 'x') + "\r\n", 2},
      // Exactly 128 bytes fill a record; a record of blanks follows.
      {"exactly one record", std::string(127, 'x') + "\r\n", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(tmp_ / "MSGS" / "CONF2", BaseRecord1(0, 0, 0));
    // The index is removed too, so numbering restarts at 1 in each case.
    fs::remove(tmp_ / "MSGS" / "CONF2.NDX");
    WriteFile(tmp_ / "SIFT" / "MSG" / "OldDate.Msg", c.template_text);
    sift::PostTemplateMessage(run_, "OldDate.Msg");
    const std::vector<Posted> messages = Messages("CONF2");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].header.record_count, c.record_count);
    // Text records are 128 bytes each, one fewer than the count.
    EXPECT_EQ(messages[0].text_records.size(), (c.record_count - 1u) * 128u);
  }
}

TEST_F(PostTemplateMessage, BaseFaultsEndTheRunWithTheStepOfThePosting) {
  struct Case {
    const char* what;
    std::function<void()> spoil;
    int step_code;
    int error;
  };
  const Case cases[] = {
      {"record 1 cut short", [&] { WriteFile(tmp_ / "MSGS" / "CONF2", "short"); },
       sift::step::kPostWriteMessage, sift::kBadRecordNumber},
      {"index cannot be opened", [&] { fs::create_directories(tmp_ / "MSGS" / "CONF2.NDX"); },
       sift::step::kPostOpenIndex, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(tmp_ / "MSGS" / "CONF2", BaseRecord1(0, 0, 0));
    c.spoil();
    // The snapshot is taken after spoiling, so it compares against the spoiled base.
    const std::string before = Base("CONF2");
    try {
      sift::PostTemplateMessage(run_, "OldDate.Msg");
      ADD_FAILURE() << "no abort";
    } catch (const sift::RunAbort& abort) {
      EXPECT_EQ(run_.step_code, c.step_code);
      if (c.error >= 0) {
        EXPECT_EQ(abort.error_number(), c.error);
      }
      // Whatever the cause, an abort carries a nonzero error number.
      EXPECT_NE(abort.error_number(), 0);
    }
    // Nothing was written into the base.
    EXPECT_EQ(Base("CONF2"), before);
    // remove_all clears the index whether it is a file or the directory made above.
    fs::remove_all(tmp_ / "MSGS" / "CONF2.NDX");
  }
}

}  // namespace
