// sift as a board that judges an upload by its exit status runs it: SIFT_EXIT_STATUS=yes, the
// upload given by its host path.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/sift_board.h"
#include "support/testenv.h"

namespace {

using sift_test::SiftBoard;
using testing_support::ScopedEnv;

TEST(ExitStatusTest, TheOutcomeBecomesTheExitStatus) {
  struct Case {
    std::string label;
    std::function<void(const SiftBoard&)> setup;
    bool asked;  // SIFT_EXIT_STATUS=yes
    int status;
  };
  const auto missing_program = [](const SiftBoard& board) { board.Remove("BIN/UNZIP"); };
  const auto unaccepted = [](const SiftBoard& board) {
    board.Remove("UP/FILE.ZIP");
    board.Write("UP/FILE.XYZ", "an unaccepted format");
  };
  const Case cases[] = {
      {"passed", [](const SiftBoard&) {}, true, 0},
      {"refused", unaccepted, true, 1},
      {"held", missing_program, true, 2},
      {"not received", [](const SiftBoard& board) { board.Remove("UP/FILE.ZIP"); }, true, 2},
      {"held, not asked", missing_program, false, 0},
      {"refused, not asked", unaccepted, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SiftBoard board;
    c.setup(board);
    const std::string upload = board.Exists("UP/FILE.XYZ") ? "UP/FILE.XYZ" : "UP/FILE.ZIP";
    ScopedEnv status("SIFT_EXIT_STATUS",
                     c.asked ? std::optional<std::string>("yes") : std::nullopt);
    // The board hands over the upload's own host path; the other two stay DOS paths.
    const sift_test::SiftResult result =
        board.Run({board.Host(upload).string(), "C:\\PCB", "C:\\SIFT"});
    EXPECT_EQ(result.exit_code, c.status) << result.console;
    if (c.label == "passed") {
      EXPECT_NE(result.console.find("File passed."), std::string::npos);
      EXPECT_FALSE(board.Exists("PCB/PCBFail.Txt"));
    }
  }
}

}  // namespace
