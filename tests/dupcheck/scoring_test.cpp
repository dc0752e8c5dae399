/*
 * Runs Score over a table of MatchFacts, each with a threshold in percent, and checks the verdict
 * code and the file id the verdict points at. The labels read the codes as 0 for nothing known, 1
 * for partly known, 2 for most members in one archive and 3 for wholly known. MatchFacts is filled
 * by position, so each case's meaning depends on the field order in dupcheck/scoring.h.
 */
#include "dupcheck/scoring.h"

#include <gtest/gtest.h>

namespace {

using dupcheck::MatchFacts;
using dupcheck::Score;

TEST(ScoringTest, CodesFollowTheSharesOfOneKnownArchive) {
  struct Case {
    const char* label;
    MatchFacts facts;
    int threshold;
    int code;
    std::optional<std::int64_t> points_at;
  };
  // The threshold is checked against the share of members that a single archive holds. 3 of 4 is
  // exactly 75 and gives code 2. 74 of 100 falls just under it and gives 1. 9 of 10 passes 75 but
  // not 95. When two archives hold equal counts, the verdict points at the lower id, 4.
  const Case cases[] = {
      {"nothing known", {10, {}, {}, 0, {}}, 75, 0, std::nullopt},
      {"whole file known", {0, 7, {}, 0, {}}, 75, 3, 7},
      {"every member in one archive", {10, {}, {{4, 10}, {9, 3}}, 10, {}}, 75, 3, 4},
      {"nine of ten in one archive", {10, {}, {{4, 9}}, 9, {}}, 75, 2, 4},
      {"exactly the threshold", {4, {}, {{4, 3}}, 3, {}}, 75, 2, 4},
      {"just under the threshold", {100, {}, {{4, 74}}, 74, {}}, 75, 1, 4},
      {"nine of ten with threshold 95", {10, {}, {{4, 9}}, 9, {}}, 95, 1, 4},
      // Every member is known, but spread over two archives: no single archive holds the upload.
      {"spread over two archives", {10, {}, {{4, 5}, {9, 5}}, 10, {}}, 75, 1, 4},
      {"members known only as files", {10, {}, {}, 2, {}}, 75, 1, std::nullopt},
      {"plain file inside an archive", {0, {}, {}, 0, 5}, 75, 1, 5},
      {"tie goes to the older archive", {10, {}, {{9, 8}, {4, 8}}, 8, {}}, 75, 2, 4},
  };
  for (const Case& c : cases) {
    // SCOPED_TRACE adds the label to any failure, so one failing case names itself without
    // stopping the loop.
    SCOPED_TRACE(c.label);
    const dupcheck::Verdict v = Score(c.facts, c.threshold);
    EXPECT_EQ(v.code, c.code);
    EXPECT_EQ(v.file_id, c.points_at);
  }
}

}  // namespace
