// A run of sift in memory for stage tests: drive C: is a temporary directory, the current
// directory is C:\NODE, the work directory C:\NODE\SIFT.DIR, and sshellpath= is a small runner
// that logs each command tail to C:\calls.log and exits with the code in C:\codes\<TOOL> (0 when
// there is none).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "sift/run/upload_run.h"
#include "support/childscript.h"
#include "support/testenv.h"

namespace stage_test {

// Makes the board's directories before the current directory moves into it.
struct BoardDirs {
  testing_support::TempDir temp;
  BoardDirs() {
    for (const char* dir : {"PCB", "UP", "BIN", "codes", "NODE/SIFT.DIR", "FAIL"}) {
      std::filesystem::create_directories(temp.path() / dir);
    }
  }
};

class StageFixture : public ::testing::Test {
 protected:
  StageFixture()
      : drives_("DOSDRIVES", "C=" + dirs_.temp.path().string()),
        cwd_(dirs_.temp.path() / "NODE"),
        run_([this](std::string_view bytes) { console_ += bytes; }) {
    testing_support::WriteScript(
        Host("BIN/RUNNER"), "echo \"$*\" >> '" + Host("calls.log").string() + "'\n" +
                                "tool=$(printf '%s' \"$1\" | tr '\\\\' '/'); tool=${tool##*/}\n" +
                                "code='" + Host("codes").string() + "'/$tool\n" +
                                "if [ -f \"$code\" ]; then exit $(cat \"$code\"); fi\nexit 0");
    run_.places.bbs_dir = "C:\\PCB\\";
    run_.places.work_dir = "C:\\NODE\\SIFT.DIR";
    run_.caller.user_name = "JOHN CALLER";
    sift::TesterConfig& config = run_.config;
    config.sshellpath = "C:\\BIN\\RUNNER";
    config.unzippath = "C:\\BIN\\UNZIP";
    config.lhapath = "C:\\BIN\\LHA";
    config.arjpath = "C:\\BIN\\ARJ";
    config.tdcheckpath = "C:\\BIN\\TDCHECK";
    config.scanpath = "C:\\BIN\\SCAN";
    config.scanerrorlevel = 1;
    config.pixspecpath = "C:\\BIN\\PIXSPEC";
    config.zdcspath = "C:\\BIN\\ZDCS";
    config.delfpath = "C:\\BIN\\DELF";
    config.agedays = 365;
    config.ok_extensions = {"ZIP", "LZH", "ARJ"};
    SetUpload("FILE.ZIP", "upload bytes");
  }

  std::filesystem::path Host(std::string_view relative) const {
    return dirs_.temp.path() / relative;
  }
  void Write(std::string_view relative, std::string_view bytes) const {
    testing_support::WriteFile(Host(relative), bytes);
  }
  bool Exists(std::string_view relative) const { return std::filesystem::exists(Host(relative)); }

  // SetUpload: C:\UP\<name> with the bytes; name and extension as the start-up sets them.
  void SetUpload(const std::string& name, std::string_view bytes) {
    Write("UP/" + name, bytes);
    run_.upload.path = "C:\\UP\\" + name;
    run_.upload.name = name;
    const std::size_t dot = name.find('.');
    run_.upload.extension = dot == std::string::npos
                                ? std::string(3, ' ')
                                : name.substr(name.size() - std::min<std::size_t>(3, name.size()));
  }

  // ExitCode: the runner's exit code for a tool (by the last part of its path).
  void ExitCode(std::string_view tool, int code) const {
    Write("codes/" + std::string(tool), std::to_string(code));
  }

  // Calls: the command tails the runner received, blanks collapsed as a command line splits them.
  std::vector<std::string> Calls() const {
    std::vector<std::string> calls;
    if (!Exists("calls.log")) return calls;
    const std::string text = testing_support::ReadFile(Host("calls.log"));
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      calls.push_back(text.substr(start, end - start));
    }
    return calls;
  }

  // ShadowText: what the local screen shows from a position on.
  std::string ShadowText(int row, int column, int length) const {
    return run_.screen.shadow().TextAt(row, column, length);
  }

  BoardDirs dirs_;
  testing_support::ScopedEnv drives_;
  testing_support::ScopedCwd cwd_;
  std::string console_;
  sift::UploadRun run_;
};

}  // namespace stage_test
