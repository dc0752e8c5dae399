// Faults inside a failure branch, on the sift program with the real runner and tools: whatever
// step of the branch fails (a message base that cannot take the message, VIRUS.LOG, the caller
// log or the description file that cannot be written, the comment tool), PCBFail.Txt is there,
// the upload lies byte for byte in the fail directory, every other step of the branch still ran,
// SIFT.ERR has the report of the first fault, and the outcome stays a refusal.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "sift/boardfiles/caller_log.h"
#include "sift/lifecycle/error_trap.h"
#include "sift/run/step_codes.h"
#include "support/childscript.h"
#include "support/real_tools_board.h"
#include "support/sift_board.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using sift_test::SiftBoard;
using sift_test::StepText;
namespace step = sift::step;

// The steps of a branch that leave something on the board besides the fail file and the move.
enum class Step { kPost, kVirusLog, kCallerLog, kDescription, kComment };

enum class Branch { kCrc, kVirus };

struct BranchFacts {
  std::string refusal;     // in the log line
  std::string mark;        // in the description file
  std::string log_phrase;  // after the upload name in the caller log
  std::size_t messages;    // posted by the branch
};

BranchFacts FactsOf(Branch branch) {
  if (branch == Branch::kCrc) {
    return {"refused by the CRC checking test", "| Sifter > Archive failed CRC or AV checking!",
            " failed integrity checking", 1};
  }
  return {"refused by the VIRUS test", "| Sifter > FILE DELETED!  VIRUS DETECTED!",
          " failed VIRUS checking!", 2};
}

// ChmodReadOnly: the DOS read-only attribute, which the file services honour also for root.
void ChmodReadOnly(const fs::path& path) {
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
}

TEST(BranchFaultsTest, AFaultingStepKeepsTheRefusalAndTheOtherSteps) {
  struct Case {
    std::string name;
    Branch branch;
    std::function<void(const SiftBoard&)> fault;
    Step broken;
    int step_code;  // of the report
  };
  const std::vector<Case> cases = {
      {"a LOCKED mark stuck in the message base (the wait is 5 seconds)", Branch::kCrc,
       [](const SiftBoard& b) {
         std::string record1 = b.Read("MSGS/MAIN");
         record1.replace(16, 6, "LOCKED");
         b.Write("MSGS/MAIN", record1);
       },
       Step::kPost, step::kPostWriteMessage},
      {"a message index that cannot be opened", Branch::kCrc,
       [](const SiftBoard& b) { fs::create_directory(b.Host("MSGS/MAIN.NDX")); }, Step::kPost,
       step::kPostOpenIndex},
      {"a full message base", Branch::kCrc,
       [](const SiftBoard& b) {
         // The highest message number 2^24 - 1: the next one cannot be held.
         std::string record1 = b.Read("MSGS/MAIN");
         record1.replace(0, 4, std::string("\xff\xff\x7f\x98", 4));
         b.Write("MSGS/MAIN", record1);
       },
       Step::kPost, step::kPostWriteMessage},
      {"a read-only message base", Branch::kCrc,
       [](const SiftBoard& b) { ChmodReadOnly(b.Host("MSGS/MAIN")); }, Step::kPost,
       step::kPostOpenMessageBase},
      {"a read-only VIRUS.LOG", Branch::kVirus,
       [](const SiftBoard& b) {
         b.Write("NODE/VIRUS.LOG", "");
         ChmodReadOnly(b.Host("NODE/VIRUS.LOG"));
       },
       Step::kVirusLog, step::kVirusRejection},
      {"a directory in VIRUS.LOG's place", Branch::kVirus,
       [](const SiftBoard& b) { fs::create_directory(b.Host("NODE/VIRUS.LOG")); }, Step::kVirusLog,
       step::kVirusRejection},
      {"a read-only caller log", Branch::kVirus,
       [](const SiftBoard& b) { ChmodReadOnly(b.Host("LOG/CALLER1")); }, Step::kCallerLog,
       step::kVirusRejection},
      {"a read-only caller log in the CRC branch", Branch::kCrc,
       [](const SiftBoard& b) { ChmodReadOnly(b.Host("LOG/CALLER1")); }, Step::kCallerLog,
       step::kCrcRejection},
      {"a description file that cannot be written", Branch::kVirus,
       [](const SiftBoard& b) { ChmodReadOnly(b.Host("PCB/UPDESC.1")); }, Step::kDescription,
       step::kMarkDescriptionPcboard},
      {"a comment tool that could not do its job", Branch::kCrc,
       [](const SiftBoard& b) {
         testing_support::WriteScript(b.Host("BIN/BADCOMMENT"), "exit 204");
         b.Write("SIFT/COMMENT.TXT", "Tested on the Test Board\r\n");
         std::vector<std::string> lines = sift_test::RealToolConfigLines();
         for (const char* line :
              {"sendusermsg=yes", "sendsysopmsg=yes", "commentpath=C:\\SIFT\\COMMENT.TXT",
               "recompath=C:\\BIN\\BADCOMMENT"}) {
           lines.emplace_back(line);
         }
         b.Write("SIFT/SIFT000.CFG", sift_test::ConfigText(lines));
       },
       Step::kComment, step::kCommentZip},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SiftBoard board;
    sift_test::LinkRealTools(board);
    sift_test::AddMessageBase(board);
    std::vector<std::string> config = sift_test::RealToolConfigLines();
    config.emplace_back("sendusermsg=yes");
    config.emplace_back("sendsysopmsg=yes");
    board.Write("SIFT/SIFT000.CFG", sift_test::ConfigText(config));
    std::string upload;
    if (c.branch == Branch::kCrc) {
      upload = sift_test::PackZip(board, {{"DATA.TXT", std::string(4000, 'a')}}, {"-0"});
      upload[100] = 'b';  // inside the stored member: its CRC no longer matches
    } else {
      upload = sift_test::PackZip(board,
                                  {{"README.TXT", "readme\r\n"}, {"EICAR.COM", sift_test::kEicar}});
    }
    board.Write("UP/FILE.ZIP", upload);
    c.fault(board);

    const sift_test::SiftResult result = board.RunLogged(board.StandardArgs());
    const BranchFacts facts = FactsOf(c.branch);

    // The board cannot post the upload, and the sysop has it whole.
    EXPECT_EQ(board.Read("PCB/PCBFail.Txt"), "There is a problem with FILE.ZIP\r\n");
    EXPECT_FALSE(board.Exists("UP/FILE.ZIP"));
    EXPECT_EQ(board.Read("FAIL/FILE.ZIP"), upload);

    // The first fault is reported once the branch is through; the outcome stays a refusal.
    EXPECT_EQ(sift_test::FubarNumbers(board.ErrorLog()),
              std::vector<std::string>{StepText(c.step_code)})
        << board.ErrorLog();
    EXPECT_EQ(board.ErrorLog().find("Held"), std::string::npos) << board.ErrorLog();
    ASSERT_EQ(result.log_lines.size(), 1u);
    const std::string& line = result.log_lines.front();
    EXPECT_NE(line.find("upload C:\\UP\\FILE.ZIP: " + facts.refusal), std::string::npos) << line;
    EXPECT_NE(line.find("; then error "), std::string::npos) << line;
    EXPECT_NE(line.find(" at step " + StepText(c.step_code) + " ("), std::string::npos) << line;
    EXPECT_EQ(line.find("held"), std::string::npos) << line;
    EXPECT_EQ(line.find("passed"), std::string::npos) << line;
    EXPECT_EQ(result.console.find(sift::kHeldNotice), std::string::npos);
    EXPECT_FALSE(board.WorkDirLeft());

    // Every other step of the branch ran, those after the faulty one included.
    if (c.broken != Step::kDescription) {
      EXPECT_NE(board.Read("PCB/UPDESC.1").find(facts.mark), std::string::npos)
          << board.Read("PCB/UPDESC.1");
    }
    if (c.broken != Step::kCallerLog) {
      EXPECT_NE(
          board.Read("LOG/CALLER1")
              .find(boardfiles::CallerLogRecord("      Sifter > FILE.ZIP" + facts.log_phrase)),
          std::string::npos)
          << board.Read("LOG/CALLER1");
    }
    if (c.broken != Step::kPost) {
      const std::vector<sift_test::PostedMessage> messages = sift_test::PostedMessages(board);
      ASSERT_EQ(messages.size(), facts.messages);
      EXPECT_EQ(messages.front().to, "JOHN CALLER              ");
      if (c.branch == Branch::kVirus) {
        EXPECT_EQ(messages.back().to, "SYSOP                    ");
      }
    }
    if (c.branch == Branch::kVirus && c.broken != Step::kVirusLog) {
      EXPECT_NE(board.Read("NODE/VIRUS.LOG").find("Virus found in C:\\UP\\FILE.ZIP\r\n"),
                std::string::npos);
    }
  }
}

}  // namespace
