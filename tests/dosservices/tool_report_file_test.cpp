#include "dosservices/tool_report_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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

}  // namespace
