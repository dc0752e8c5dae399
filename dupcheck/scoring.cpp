#include "dupcheck/scoring.h"

namespace dupcheck {

Verdict Score(const MatchFacts& facts, int threshold_percent) {
  Verdict verdict;
  verdict.total = facts.member_total;
  if (facts.whole_file) {
    verdict.code = 3;
    verdict.file_id = facts.whole_file;
    verdict.shared = facts.member_total;
    return verdict;
  }
  // The archive sharing most; on a tie the one indexed first (lowest id), so the answer is stable.
  for (const auto& [id, shared] : facts.shared_by_archive) {
    if (shared > verdict.shared) {
      verdict.shared = shared;
      verdict.file_id = id;
    }
  }
  if (facts.member_total > 0 && verdict.shared == facts.member_total) {
    verdict.code = 3;
  } else if (facts.member_total > 0 &&
             verdict.shared * 100 >=
                 static_cast<std::size_t>(threshold_percent) * facts.member_total) {
    verdict.code = 2;
  } else if (facts.members_known_anywhere > 0) {
    verdict.code = 1;
  } else if (facts.plain_file_inside) {
    verdict.code = 1;
    verdict.file_id = facts.plain_file_inside;
  }
  return verdict;
}

}  // namespace dupcheck
