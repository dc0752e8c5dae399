// What the tools report besides their exit codes reaches the board's records. sift runs as a
// process on a board whose scanner and duplicate checker are played by the runner: each writes
// its report lines to the file named by SIFT_TOOL_REPORT, as the real tools do, and exits with
// the code of the case. VIRUS.LOG, the messages posted from the sample templates and the
// system-log line are checked after each run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "dosservices/text_lines.h"
#include "msgbase/base_check.h"
#include "msgbase/mbf.h"
#include "msgbase/message_text.h"
#include "support/childscript.h"
#include "support/run_program.h"
#include "support/sift_board.h"
#include "support/syslog_listener.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using sift_test::SiftBoard;
using testing_support::ScopedEnv;

struct Posted {
  std::string to;  // blanks at the end dropped
  std::string text;
};

// Shell lines that append report lines ("kind: text") to the run's report file.
std::string Report(const std::vector<std::string>& lines) {
  std::string shell = "printf '%s\\n'";
  for (const std::string& line : lines) shell += " '" + line + "'";
  return shell + " >> \"$SIFT_TOOL_REPORT\"; ";
}

// EvidenceBoard: a board with a message base for conference 0, the sample sysop templates, and
// a scanner and a duplicate checker that the runner plays.
class EvidenceBoard {
 public:
  EvidenceBoard() {
    // PCBOARD.DAT line 31 names the conference-names file, whose line 10 names the base.
    board_.WritePcboardDat({{31, "C:\\PCB\\CNAMES"}});
    std::string names;
    for (int line = 1; line <= 33; ++line) {
      names += (line == 10 ? "C:\\MSGS\\MAIN" : "") + std::string("\r\n");
    }
    board_.Write("PCB/CNAMES", names);
    std::string record1;
    for (int i = 0; i < 3; ++i) {
      const msgbase::Mbf zero = *msgbase::Mbf::FromWhole(0);
      record1.append(zero.bytes.begin(), zero.bytes.end());
    }
    board_.Write("MSGS/MAIN", record1 + std::string(116, ' '));
    // The sysop's templates as shipped; dupes.Msg goes to the caller, and a sysop who wants the
    // caller to see the matched file writes the code in.
    for (const std::string name : {"SysVirus.Msg", "SysHeld.Msg"}) {
      board_.Write("MSGS/" + name,
                   testing_support::ReadFile(fs::path(SIFT_SOURCE_DIR) / "board" / name));
    }
    board_.Write("MSGS/dupes.Msg", "@SFILENAME@ is a copy of @SDUPEFILE@\r\n");
    for (const char* tool : {"BIN/SCAN", "BIN/ZDCS"}) {
      testing_support::WriteScript(board_.Host(tool), "exit 0");
    }
    std::vector<std::string> config = sift_test::BaseConfigLines();
    for (const char* line : {"sshellpath=C:\\BIN\\RUNNER", "scanpath=C:\\BIN\\SCAN",
                             "zdcspath=C:\\BIN\\ZDCS", "sendsysopmsg=yes", "sendusermsg=yes"}) {
      config.emplace_back(line);
    }
    board_.Write("SIFT/SIFT000.CFG", sift_test::ConfigText(config));
  }

  // Run: sift on the standard upload, the runner playing the two tools with the shell lines
  // given; the system-log lines.
  std::vector<std::string> Run(const std::string& scanner, const std::string& checker) const {
    testing_support::WriteScript(board_.Host("BIN/RUNNER"),
                                 sift_test::UnpackingRunnerScript(board_.root()) +
                                     "case \"$1\" in\n  *SCAN) " + scanner + " ;;\n  *ZDCS) " +
                                     checker + " ;;\nesac\nexit 0\n");
    testing_support::SyslogListener log(board_.Host("log.sock"));
    ScopedEnv syslog("DOSSYSLOG", log.path().string());
    board_.Run(board_.StandardArgs());
    return log.Lines(100);
  }

  // VirusLog: the lines of C:\NODE\VIRUS.LOG, none when there is no log.
  std::vector<std::string> VirusLog() const {
    return board_.Exists("NODE/VIRUS.LOG") ? dos::SplitTextLines(board_.Read("NODE/VIRUS.LOG"))
                                           : std::vector<std::string>{};
  }

  // Messages: every message of the base, which the checker finds clean.
  std::vector<Posted> Messages() const {
    ScopedEnv drives("DOSDRIVES", "C=" + board_.root().string());
    std::vector<Posted> messages;
    const msgbase::CheckReport report =
        msgbase::CheckBase("C:\\MSGS\\MAIN", [&](const msgbase::StoredMessage& m) {
          std::string to = m.header.to;
          to.erase(to.find_last_not_of(' ') + 1);
          messages.push_back({to, msgbase::RecordsToText(m.text_records)});
        });
    EXPECT_TRUE(report.clean());
    return messages;
  }

 private:
  SiftBoard board_;
};

TEST(ToolEvidenceTest, TheNamedEvidenceReachesTheLogsAndTheMessages) {
  const std::string no_database =
      "scanpath= C:\\BIN\\SCAN: the scanner has no virus database (exit 207); dos-scan: no "
      "database in /var/lib/clamav";
  struct Case {
    const char* label;
    std::string scanner;  // shell lines of the scanner's part, ending in its exit
    std::string checker;
    std::vector<std::string> virus_log;  // VIRUS.LOG's lines after its date line
    bool virus_log_written;              // else no VIRUS.LOG at all
    std::string log_text;                // in the system-log line
    std::string to;                      // the addressee of the message that carries the evidence
    std::string message;                 // a line of that message
  };
  const Case cases[] = {
      {"a virus named",
       Report({"virus: Eicar-Test-Signature"}) + "exit 1",
       "exit 0",
       {"Virus name: Eicar-Test-Signature"},
       true,
       ": refused by the VIRUS test; virus Eicar-Test-Signature",
       "SYSOP",
       "Virus: Eicar-Test-Signature"},
      {"two viruses named",
       Report({"virus: Eicar-Test-Signature", "virus: Win.Test.Other"}) + "exit 1",
       "exit 0",
       {"Virus names: Eicar-Test-Signature, Win.Test.Other"},
       true,
       ": refused by the VIRUS test; virus Eicar-Test-Signature, Win.Test.Other",
       "SYSOP",
       "Virus: Eicar-Test-Signature, Win.Test.Other"},
      // The scanner refused without a name: VIRUS.LOG keeps its three lines, the message says so.
      {"a virus not named",
       "exit 1",
       "exit 0",
       {},
       true,
       ": refused by the VIRUS test",
       "SYSOP",
       "Virus: not named"},
      {"a duplicate",
       "exit 0",
       Report({"duplicate: C:\\FILES\\GAME.ZIP"}) + "exit 3",
       {},
       false,
       ": refused by the duplicate check; matches C:\\FILES\\GAME.ZIP",
       "JOHN CALLER",
       "FILE.ZIP is a copy of C:\\FILES\\GAME.ZIP"},
      {"a scanner without its database",
       Report({"fault: dos-scan: no database in /var/lib/clamav"}) + "exit 207",
       "exit 0",
       {},
       false,
       ": held for the SysOp: " + no_database,
       "SYSOP",
       no_database},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const EvidenceBoard board;
    const std::vector<std::string> log_lines = board.Run(c.scanner, c.checker);

    ASSERT_EQ(log_lines.size(), 1u);
    const std::string& line = log_lines.front();
    EXPECT_NE(line.find(c.log_text), std::string::npos) << line;
    EXPECT_EQ(line.find("; virus ") != std::string::npos, !c.virus_log.empty()) << line;

    const std::vector<std::string> virus_log = board.VirusLog();
    if (c.virus_log_written) {
      ASSERT_EQ(virus_log.size(), 3 + c.virus_log.size());
      EXPECT_EQ(virus_log[0], "VIRUS DETECTED! ");
      EXPECT_EQ(virus_log[1], "Virus found in C:\\UP\\FILE.ZIP");
      EXPECT_EQ(std::vector<std::string>(virus_log.begin() + 3, virus_log.end()), c.virus_log);
    } else {
      EXPECT_TRUE(virus_log.empty());
    }

    bool found = false;
    for (const Posted& posted : board.Messages()) {
      if (posted.to != c.to) continue;
      for (const std::string& text_line : dos::SplitTextLines(posted.text)) {
        found |= text_line == c.message;
      }
    }
    EXPECT_TRUE(found) << "no message to " << c.to << " with: " << c.message;
  }
}

}  // namespace
