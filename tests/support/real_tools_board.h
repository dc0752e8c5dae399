// A SiftBoard whose runner and tools are the real ones: serl, the adapters and pixspec built into
// build/bin are linked into C:\BIN and named by the configuration, failed uploads go to C:\FAIL,
// and conference 0 has a message base for the failure branches' messages.
//
//   C:\BIN\SERL, C:\BIN\DOS-UNZIP, ...   links to the built programs
//   C:\FAIL\                             faildir=
//   C:\PCB\CNAMES                        PCBOARD.DAT line 31; its line 10 names C:\MSGS\MAIN
//   C:\MSGS\MAIN                         the message base (AddMessageBase)
//   C:\SIFT\MSG\                         msgdir=, with the shipped message templates
//   C:\SRC\                              where PackZip writes the members before packing
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "msgbase/base_check.h"
#include "support/run_program.h"
#include "support/sift_board.h"
#include "support/testenv.h"

namespace sift_test {

// The antivirus test file, which the suite's own scanner signature finds without a database.
inline const std::string kEicar =
    "X5O!P%@AP[4\\PZX54(P^)7CC)7}$EICAR-STANDARD-ANTIVIRUS-TEST-FILE!$H+H*";

using Members = std::vector<std::pair<std::string, std::string>>;  // name, content

// LinkRealTools: the built programs linked into C:\BIN; C:\FAIL and C:\SRC made.
inline void LinkRealTools(const SiftBoard& board) {
  for (const char* program : {"serl", "pixspec", "dos-unzip", "dos-arj", "dos-lha", "dos-scan",
                              "dos-delf", "dos-tdcheck", "dos-zip", "dos-zipcomment"}) {
    std::filesystem::create_symlink(testing_support::BinPath(program), board.Host("BIN") / program);
  }
  std::filesystem::create_directories(board.Host("FAIL"));
  std::filesystem::create_directories(board.Host("SRC"));
}

// RealToolConfigLines: BaseConfigLines with every program key naming a real tool in C:\BIN, the
// virus scanner included (exit 1 is a virus), and ZIP uploads accepted.
inline std::vector<std::string> RealToolConfigLines() {
  std::vector<std::string> lines = BaseConfigLines();
  for (const char* line :
       {"sshellpath=C:\\BIN\\SERL", "zippath=C:\\BIN\\DOS-ZIP", "unzippath=C:\\BIN\\DOS-UNZIP",
        "lhapath=C:\\BIN\\DOS-LHA", "arjpath=C:\\BIN\\DOS-ARJ", "tdcheckpath=C:\\BIN\\DOS-TDCHECK",
        "scanpath=C:\\BIN\\DOS-SCAN", "scanerrorlevel=1", "recompath=C:\\BIN\\DOS-ZIPCOMMENT",
        "delfpath=C:\\BIN\\DOS-DELF", "msgdir=C:\\SIFT\\MSG\\", "okextensions=ZIP;TXT"}) {
    lines.emplace_back(line);  // the last line of a key wins
  }
  return lines;
}

// AddMessageBase: the empty base C:\MSGS\MAIN for conference 0 (PCBOARD.DAT line 31 names
// C:\PCB\CNAMES, whose line 10 names the base), and the shipped templates in C:\SIFT\MSG\.
inline void AddMessageBase(const SiftBoard& board) {
  board.WritePcboardDat({{31, "C:\\PCB\\CNAMES"}});
  std::string names;
  for (int line = 1; line <= 33; ++line)
    names += (line == 10 ? "C:\\MSGS\\MAIN" : "") + std::string("\r\n");
  board.Write("PCB/CNAMES", names);
  // Record 1: highest, lowest and active count all zero (MBF zero is four zero bytes).
  board.Write("MSGS/MAIN", std::string(12, '\0') + std::string(116, ' '));
  const std::filesystem::path shipped = std::filesystem::path(SIFT_SOURCE_DIR) / "board";
  for (const char* name : {"UsrVirus.Msg", "SysVirus.Msg", "FileCRC.Msg", "OldDate.Msg"}) {
    board.Write(std::string("SIFT/MSG/") + name, testing_support::ReadFile(shipped / name));
  }
}

struct PostedMessage {
  std::string to;          // the addressee, 25 characters
  std::string first_line;  // the text up to its first line end
};

// PostedMessages: the messages of C:\MSGS\MAIN in file order (DOSDRIVES is set for the read).
inline std::vector<PostedMessage> PostedMessages(const SiftBoard& board) {
  testing_support::ScopedEnv drives("DOSDRIVES", "C=" + board.root().string());
  std::vector<PostedMessage> messages;
  msgbase::CheckBase("C:\\MSGS\\MAIN", [&](const msgbase::StoredMessage& message) {
    // The text records end each line with 0xE3.
    messages.push_back(
        {message.header.to, message.text_records.substr(0, message.text_records.find('\xe3'))});
  });
  return messages;
}

// PackZip: the members written into C:\SRC and packed by the real zip (with the options given,
// "-0" to store them as they are); the archive's bytes.
inline std::string PackZip(const SiftBoard& board, const Members& members,
                           const std::vector<std::string>& options = {}) {
  const std::filesystem::path archive = board.Host("SRC") / "PACKED.ZIP";
  std::filesystem::remove(archive);
  std::vector<std::string> argv = {"zip", "-q", "-X"};
  argv.insert(argv.end(), options.begin(), options.end());
  argv.push_back(archive.string());
  for (const auto& [name, content] : members) {
    testing_support::WriteFile(board.Host("SRC") / name, content);
    argv.push_back(name);
  }
  testing_support::RunToolChecked(board.Host("SRC"), argv);
  return testing_support::ReadFile(archive);
}

}  // namespace sift_test
