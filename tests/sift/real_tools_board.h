// RealToolsBoard: a test on a SiftBoard whose configuration names serl and the real adapters
// (support/real_tools_board.h), with ZIP, ARJ and LZH uploads packed by the real archivers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/real_tools_board.h"
#include "support/run_program.h"
#include "support/sift_board.h"
#include "support/testenv.h"

namespace sift_test {

struct ArchiveFormat {
  std::string extension;
  std::vector<std::string> add;  // the real archiver's add command, archive and names follow
};

inline const std::vector<ArchiveFormat> kArchiveFormats = {
    {"ZIP", {"zip", "-q"}},
    {"ARJ", {"arj", "a", "-y", "-p1"}},  // -p1: the folder names are kept in the archive
    {"LZH", {"lha", "aq"}},
};

struct PackedMember {
  std::string name;  // with its folder, as stored
  std::string bytes;
};

class RealToolsBoard : public ::testing::Test {
 protected:
  RealToolsBoard() {
    LinkRealTools(board_);
    config_ = BaseConfigLines();
    for (const char* line :
         {"sshellpath=C:\\BIN\\SERL", "unzippath=C:\\BIN\\DOS-UNZIP", "lhapath=C:\\BIN\\DOS-LHA",
          "arjpath=C:\\BIN\\DOS-ARJ", "scanpath=C:\\BIN\\DOS-SCAN", "delfpath=C:\\BIN\\DOS-DELF",
          "zippath=C:\\BIN\\DOS-ZIP", "recompath=C:\\BIN\\DOS-ZIPCOMMENT",
          "okextensions=ZIP;LZH;ARJ"}) {
      config_.emplace_back(line);
    }
  }

  // Pack: an archive made by the real archiver from members written into a fresh folder.
  std::filesystem::path Pack(const ArchiveFormat& format, const std::string& stem,
                             const std::vector<PackedMember>& members) {
    const std::filesystem::path src = board_.Host("SRC/" + stem);
    std::filesystem::create_directories(src);
    const std::filesystem::path archive = board_.Host("SRC/" + stem + "." + format.extension);
    std::vector<std::string> argv = format.add;
    argv.push_back(archive.string());
    for (const PackedMember& member : members) {
      std::filesystem::create_directories((src / member.name).parent_path());
      testing_support::WriteFile(src / member.name, member.bytes);
      argv.push_back(member.name);
    }
    testing_support::RunToolChecked(src, argv);
    return archive;
  }

  // RunOn: sift on C:\UP\<name> with the board's configuration as it is now.
  SiftResult RunOn(const std::string& name, std::vector<std::string> environment = {}) {
    board_.Write("SIFT/SIFT000.CFG", ConfigText(config_));
    board_.Write("PCB/UPDESC.1", std::string(33, ' ').replace(0, name.size(), name) +
                                     "A sample upload description\r\n");
    return board_.Run({"C:\\UP\\" + name, "C:\\PCB", "C:\\SIFT"}, std::move(environment));
  }

  SiftBoard board_;
  std::vector<std::string> config_;
};

}  // namespace sift_test
