// The files the tools share with the board: written whole or not at all, never through a link
// planted under a fixed name, and never waited for when a name is a FIFO.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "support/small_disk.h"
#include "support/testenv.h"
#include "tools/scrc.h"
#include "tools/svalid.h"
#include "tools/upmacro.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::ScopedCwd;
using testing_support::ScopedEnv;
using testing_support::SmallDisk;
using testing_support::TempDir;
using testing_support::WriteFile;

// A console that answers every question with "Y" and keeps what was shown.
struct YesConsole {
  std::string shown;
  tools::ScrcConsole Console() {
    return {[this](std::string_view text) { shown += text; },
            []() -> std::optional<std::string> { return "Y"; }};
  }
};

std::size_t Entries(const fs::path& dir) {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(SharedFiles, LinksPlantedUnderFixedNamesAreNotWrittenThrough) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  ScopedEnv drives("DOSDRIVES", std::nullopt);
  WriteFile(dir / "victim", "precious");
  fs::create_symlink(dir / "victim", dir / "SVALID.RPT");
  fs::create_symlink(dir / "victim", dir / "FIXED.$$$");
  WriteFile(dir / "S.CFG", "bbsname=Test\r\n");
  WriteFile(dir / "USER.MSG", "@F_N@ failed\r\n");

  EXPECT_EQ(tools::RunSvalid("S.CFG").exit_code, 0);
  EXPECT_EQ(tools::RunUpmacro("USER.MSG").exit_code, 0);
  EXPECT_EQ(ReadFile(dir / "victim"), "precious");
  EXPECT_FALSE(fs::is_symlink(dir / "SVALID.RPT"));
  EXPECT_NE(ReadFile(dir / "SVALID.RPT").find("bbsname=Test"), std::string::npos);
  EXPECT_EQ(ReadFile(dir / "USER.MSG"), "@SFILENAME@ failed\r\n");
}

// Configuration, list, template and tested file as FIFOs: refused at once, nothing waits for a
// writer that never comes.
TEST(SharedFiles, FifosAreRefusedWithoutWaiting) {
  TempDir dir;
  ScopedCwd cwd(dir.path());
  ScopedEnv drives("DOSDRIVES", std::nullopt);
  for (const char* name : {"PIPE.CFG", "PIPE.MSG", "PIPE.ADS", "PIPE.TXT"}) {
    ASSERT_EQ(mkfifo((dir / name).c_str(), 0600), 0) << name;
  }
  WriteFile(dir / "TEST.TXT", "123456789");

  EXPECT_EQ(tools::RunSvalid("PIPE.CFG").exit_code, 0);
  EXPECT_EQ(ReadFile(dir / "SVALID.RPT"), "PIPE.CFG not found or cannot be read!\r\n");
  const tools::UpmacroOutcome upmacro = tools::RunUpmacro("PIPE.MSG");
  EXPECT_EQ(upmacro.message, "UPMACRO: PIPE.MSG not found or cannot be read; nothing changed");

  YesConsole list_console;
  EXPECT_EQ(tools::RunScrc("PIPE.ADS TEST.TXT", list_console.Console()), 1);
  EXPECT_NE(list_console.shown.find("PIPE.ADS cannot be opened for appending"), std::string::npos);
  YesConsole file_console;
  EXPECT_EQ(tools::RunScrc("CRC.ADS PIPE.TXT", file_console.Console()), 0);
  EXPECT_NE(file_console.shown.find("PIPE.TXT not found to test"), std::string::npos);
}

// The CRC list and a template as links of the sysop's: followed while they stay inside a mapped
// drive, refused when they lead out of every drive, the target keeping its bytes.
TEST(SharedFiles, LinksAreFollowedOnlyInsideTheDrives) {
  TempDir board;
  TempDir outside;
  ScopedCwd cwd(board.path());
  ScopedEnv drives("DOSDRIVES", "C=" + board.path().string());
  fs::create_directories(board / "KEEP");
  WriteFile(board / "TEST.TXT", "123456789");
  struct Outcome {
    int exit_code;
    std::string shown;
  };
  const struct {
    const char* name;
    std::string old_text;
    std::function<Outcome()> run;
    std::string written;
    std::string refusal;
  } cases[] = {
      {"CRC.ADS", "ABC,OLD.TXT\r\n",
       [] {
         YesConsole console;
         const int exit_code = tools::RunScrc("CRC.ADS TEST.TXT", console.Console());
         return Outcome{exit_code, console.shown};
       },
       "ABC,OLD.TXT\r\nCBF43926,TEST.TXT\r\n", "CRC.ADS cannot be opened for appending"},
      {"USER.MSG", "@F_N@ failed\r\n",
       [] {
         const tools::UpmacroOutcome upmacro = tools::RunUpmacro("USER.MSG");
         return Outcome{upmacro.exit_code, upmacro.message};
       },
       "@SFILENAME@ failed\r\n", "UPMACRO: USER.MSG cannot be replaced; left unchanged"},
  };
  for (const auto& c : cases) {
    for (const bool leaves_the_drives : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (leaves_the_drives ? " outside" : " inside"));
      const fs::path target = (leaves_the_drives ? outside.path() : board / "KEEP") / c.name;
      WriteFile(target, c.old_text);
      fs::create_symlink(target, board / c.name);
      const Outcome outcome = c.run();
      EXPECT_TRUE(fs::is_symlink(board / c.name));
      if (leaves_the_drives) {
        EXPECT_EQ(outcome.exit_code, 1);
        EXPECT_NE(outcome.shown.find(c.refusal), std::string::npos) << outcome.shown;
        EXPECT_EQ(ReadFile(target), c.old_text);
        EXPECT_EQ(Entries(outside.path()), 1u);
      } else {
        EXPECT_EQ(outcome.exit_code, 0) << outcome.shown;
        EXPECT_EQ(ReadFile(target), c.written);
      }
      fs::remove(board / c.name);
      fs::remove(target);
    }
  }
}

// A full disk: every tool says so with exit code 1, and every file keeps its old bytes.
TEST(SharedFiles, AFullDiskLeavesEveryOldFile) {
  SmallDisk disk(64 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << disk.why_not();
  ScopedCwd cwd(disk.path());
  ScopedEnv drives("DOSDRIVES", std::nullopt);
  // Six bytes of scrc's line still fit on the list's last page: a short write.
  const std::string list(4090, 'L');
  const std::string report = "old report\r\n";
  const std::string message = "@F_N@ failed" + std::string(6000, '.') + "\r\n";
  WriteFile(disk / "CRC.ADS", list);
  WriteFile(disk / "SVALID.RPT", report);
  WriteFile(disk / "USER.MSG", message);
  WriteFile(disk / "S.CFG", "bbsname=Test\r\n");
  WriteFile(disk / "TEST.TXT", "123456789");
  disk.Fill();
  const std::size_t entries = Entries(disk.path());

  YesConsole console;
  EXPECT_EQ(tools::RunScrc("CRC.ADS TEST.TXT", console.Console()), 1);
  EXPECT_NE(console.shown.find("CRC.ADS cannot be written"), std::string::npos);
  EXPECT_EQ(ReadFile(disk / "CRC.ADS"), list);

  const tools::SvalidOutcome svalid = tools::RunSvalid("S.CFG");
  EXPECT_EQ(svalid.exit_code, 1);
  EXPECT_EQ(svalid.message, "SVALID: SVALID.RPT cannot be written");
  EXPECT_EQ(ReadFile(disk / "SVALID.RPT"), report);

  const tools::UpmacroOutcome upmacro = tools::RunUpmacro("USER.MSG");
  EXPECT_EQ(upmacro.exit_code, 1);
  EXPECT_EQ(upmacro.message, "UPMACRO: USER.MSG cannot be replaced; left unchanged");
  EXPECT_EQ(ReadFile(disk / "USER.MSG"), message);

  // No temporary left behind by any of them.
  EXPECT_EQ(Entries(disk.path()), entries);
}

}  // namespace
