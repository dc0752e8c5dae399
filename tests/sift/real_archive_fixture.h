// A run of sift in memory on uploads made by the real archivers: drive C: is a temporary
// directory (the current directory is C:\NODE, the work directory C:\NODE\SIFT.DIR), drive B:
// holds the built runner and adapters, and what the run shows is kept in console_.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sift/run/upload_run.h"
#include "support/run_program.h"
#include "support/testenv.h"

namespace real_archive_test {

struct Kind {
  const char* extension;
  std::vector<std::string> make;  // the real archiver's add command before archive and files
  std::vector<std::string> list;  // the real lister before the archive
};

inline const Kind kZip{"ZIP", {"zip", "-q", "-j"}, {"unzip", "-Z1"}};
inline const Kind kLzh{"LZH", {"jlha", "az"}, {"lhasa", "l"}};
inline const Kind kArj{"ARJ", {"arj", "a", "-y", "-e"}, {"arj", "l", "-y"}};

using MemberList = std::vector<std::pair<std::string, std::string>>;  // name, content

class RealArchiveFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* dir : {"UP", "SRC", "SIFT", "PCB", "NODE/SIFT.DIR"}) {
      std::filesystem::create_directories(tmp_ / dir);
    }
    cwd_.emplace(tmp_ / "NODE");
    run_.places.work_dir = "C:\\NODE\\SIFT.DIR";
    run_.config.sshellpath = "B:\\SERL.EXE";
  }

  // MakeUpload: C:\UP\FILE.<ext> made afresh by the real archiver from the members (written into
  // C:\SRC first), and the run's upload and archive type set for it.
  void MakeUpload(const Kind& kind, const MemberList& members) {
    const std::filesystem::path archive = tmp_ / "UP" / (std::string("FILE.") + kind.extension);
    std::filesystem::remove(archive);
    std::vector<std::string> argv = kind.make;
    argv.push_back(archive.string());
    for (const auto& [name, data] : members) {
      testing_support::WriteFile(tmp_ / "SRC" / name, data);
      argv.push_back(name);
    }
    ASSERT_EQ(testing_support::RunTool(tmp_ / "SRC", argv), 0) << kind.extension;
    run_.outcome = {};
    const std::string_view extension = kind.extension;
    run_.outcome.archive = extension == "ZIP"   ? archives::ArchiveKind::kZip
                           : extension == "LZH" ? archives::ArchiveKind::kLzh
                           : extension == "ARJ" ? archives::ArchiveKind::kArj
                                                : archives::ArchiveKind::kNone;
    run_.upload.name = std::string("FILE.") + kind.extension;
    run_.upload.path = "C:\\UP\\" + run_.upload.name;
    run_.upload.spec = run_.upload.path;
    run_.upload.extension = kind.extension;
  }

  std::filesystem::path Archive() const { return tmp_ / "UP" / run_.upload.name; }

  testing_support::TempDir tmp_;
  testing_support::ScopedEnv drives_{
      "DOSDRIVES", "C=" + tmp_.path().string() +
                       ";B=" + testing_support::BinPath("serl").parent_path().string()};
  testing_support::ScopedEnv quiet_{"DOSCONSOLE", "raw"};
  std::optional<testing_support::ScopedCwd> cwd_;
  std::string console_;
  sift::UploadRun run_{[this](std::string_view bytes) { console_ += bytes; }};
};

}  // namespace real_archive_test
