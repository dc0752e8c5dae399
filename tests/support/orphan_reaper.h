// OrphanReaper: makes the test process the reaper of the orphans below it (a child subreaper),
// so that the programs a killed child had started come back to the test to be waited for and
// counted, instead of going to init unseen.
#pragma once

#include <chrono>

namespace testing_support {

class OrphanReaper {
 public:
  OrphanReaper();
  OrphanReaper(const OrphanReaper&) = delete;
  OrphanReaper& operator=(const OrphanReaper&) = delete;
  // Whatever still runs is killed and reaped, and the process is no reaper any more.
  ~OrphanReaper();

  // ReapAll: waits up to `timeout` for every remaining child (orphans included) to end and
  // reaps them; the number of children still running then, which are killed and reaped.
  int ReapAll(std::chrono::milliseconds timeout);
};

}  // namespace testing_support
