#include "dosservices/tool_report_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dosservices/process.h"
#include "support/testenv.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ScopedEnv;
using testing_support::TempDir;
using testing_support::WriteFile;

// The report file of a run that was killed stays in the temporary directory; the next run's
// removes it, but never the file of a run still going, nor anything else there.
TEST(ToolReportFileTest, AKilledRunsReportFileGoesWithTheNextRun) {
  TempDir tmp;
  ScopedEnv tmpdir("TMPDIR", tmp.path().string());
  const std::string running = "sift-report-" + std::to_string(dos::CurrentProcessId()) + "-abc";
  WriteFile(tmp / "sift-report-999999999-XyZ123", "fault: left by a killed run\n");
  WriteFile(tmp / running, "");
  WriteFile(tmp / "other-999999999-1", "");
  std::string path;
  {
    dos::ToolReportFile report;
    ASSERT_TRUE(report.Open());
    path = report.path();
    EXPECT_EQ(fs::path(path).parent_path(), tmp.path());
    EXPECT_TRUE(fs::path(path).filename().string().starts_with(
        "sift-report-" + std::to_string(dos::CurrentProcessId()) + "-"));
    EXPECT_EQ(std::getenv("SIFT_TOOL_REPORT"), path);
    EXPECT_FALSE(fs::exists(tmp / "sift-report-999999999-XyZ123"));
    EXPECT_TRUE(fs::exists(tmp / running));
    EXPECT_TRUE(fs::exists(tmp / "other-999999999-1"));
  }
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(std::getenv("SIFT_TOOL_REPORT"), nullptr);
}

// A tool appends to the named file while sift holds it; each take gives what came since the last
// one, and nothing twice.
TEST(ToolReportFileTest, EachTakeGivesWhatTheToolsWroteSinceTheLast) {
  TempDir tmp;
  ScopedEnv tmpdir("TMPDIR", tmp.path().string());
  dos::ToolReportFile report;
  ASSERT_TRUE(report.Open());
  const auto tool_writes = [&](const std::string& lines) {
    std::ofstream(report.path(), std::ios::app) << lines;
  };
  EXPECT_TRUE(report.Take().faults.empty());
  tool_writes("fault: dos-arj: cannot start arj\nvirus: Eicar-Test-Signature\n");
  tool_writes("note: second writer\n");
  const dos::ToolReport first = report.Take();
  EXPECT_EQ(first.faults, std::vector<std::string>{"dos-arj: cannot start arj"});
  EXPECT_EQ(first.viruses, std::vector<std::string>{"Eicar-Test-Signature"});
  EXPECT_EQ(first.notes, std::vector<std::string>{"second writer"});
  EXPECT_EQ(fs::file_size(report.path()), 0u);
  tool_writes("duplicate: C:\\FILES\\GAME.ZIP\n");
  const dos::ToolReport second = report.Take();
  EXPECT_TRUE(second.faults.empty());
  EXPECT_TRUE(second.viruses.empty());
  EXPECT_EQ(second.duplicates, std::vector<std::string>{"C:\\FILES\\GAME.ZIP"});
  const dos::ToolReport third = report.Take();
  EXPECT_TRUE(third.duplicates.empty());
  EXPECT_TRUE(third.notes.empty());
}

}  // namespace
