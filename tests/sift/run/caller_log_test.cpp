// The run's lines in the caller log.
#include "sift/run/caller_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "dosservices/doserror.h"
#include "sift/boardfiles/caller_log.h"
#include "sift/run/upload_run.h"
#include "support/testenv.h"

namespace {

TEST(CallerLogTest, AppendsAfterTheLastWholeRecordExceptInLocalMode) {
  testing_support::TempDir dir;
  testing_support::ScopedCwd cwd(dir.path());
  // A log of 100 bytes: the partial second record is overwritten at bytes 64-127.
  const std::string old(100, 'o');
  testing_support::WriteFile(dir / "CALLER1", old);
  sift::UploadRun run([](std::string_view) {});
  run.places.caller_log_path = "CALLER1";
  sift::AppendCallerLog(run, "      Sifter > Internal error 53");
  const std::string log = testing_support::ReadFile(dir / "CALLER1");
  ASSERT_EQ(log.size(), 128u);
  EXPECT_EQ(log.substr(0, 64), old.substr(0, 64));
  EXPECT_EQ(log.substr(64), boardfiles::CallerLogRecord("      Sifter > Internal error 53"));

  run.local_mode = true;  // nothing in local mode
  sift::AppendCallerLog(run, "local");
  EXPECT_EQ(testing_support::ReadFile(dir / "CALLER1").size(), 128u);
}

TEST(CallerLogTest, RefusesAFifoInTheLogsPlace) {
  testing_support::TempDir dir;
  testing_support::ScopedCwd cwd(dir.path());
  // Opened for reading and writing, a FIFO would swallow the record (or block the run).
  ASSERT_EQ(mkfifo((dir / "CALLER1").c_str(), 0600), 0);
  EXPECT_EQ(boardfiles::AppendCallerLogRecord("CALLER1", "      Sifter > failed"),
            dos::kAccessDenied);
}

}  // namespace
