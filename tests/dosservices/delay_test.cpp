/*
 * Checks that the tick, second and millisecond delays wait out the expected wall time while using
 * almost no processor time.
 */
#include "dosservices/delay.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <functional>

namespace {

TEST(DelayTest, SleepsForPcTimerTicksWithoutSpinning) {
  struct Case {
    const char* name;
    std::function<void()> delay;
    long long expected_ms;
  };
  // Tick cases expect about 54.9 ms per PC timer tick, so 9 ticks gives 494 ms; zero and negative
  // counts return at once.
  const Case cases[] = {
      {"9 ticks", [] { dos::DelayTicks(9); }, 494},  // the caller line's half-second wait
      {"1 second = 18 ticks", [] { dos::DelaySeconds(1); }, 988},
      {"0 ticks", [] { dos::DelayTicks(0); }, 0},
      {"negative", [] { dos::DelayTicks(-5); }, 0},
      {"250 ms", [] { dos::DelayMilliseconds(250); }, 250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Sampling processor time beside wall time shows a busy wait as a large CPU figure even when
    // the wall time is right.
    std::clock_t cpu_start = std::clock();
    auto start = std::chrono::steady_clock::now();
    c.delay();
    long long elapsed_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now() - start)
                               .count();
    double cpu_ms = 1000.0 * static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
    EXPECT_GE(elapsed_ms, c.expected_ms);
    // Each pause may overrun by under 300 ms, so 9 ticks must land between 494 and 793 ms.
    EXPECT_LT(elapsed_ms, c.expected_ms + 300);
    EXPECT_LT(cpu_ms, 50.0);  // a busy wait would burn the whole pause
  }
}

}  // namespace
