// Pauses that sleep for PC timer ticks. The PC timer ticks 1193182 / 65536 times a second
// (about 18.2); a count is turned into that many tick lengths of real time.
#include "dosservices/delay.h"

#include <chrono>
#include <thread>

namespace dos {

namespace {

// One tick: 65536 / 1193182 s, about 54.925 ms.
constexpr std::chrono::nanoseconds kTickLength{54'925'494};

}  // namespace

void DelaySeconds(int count) {
  if (count <= 0) return;
  DelayTicks(18 * count);  // the PC counts a second as 18 ticks
}

void DelayTicks(int count) {
  if (count <= 0) return;
  // sleep_for resumes after a signal, so the whole pause is slept.
  std::this_thread::sleep_for(kTickLength * count);
}

void DelayMilliseconds(int count) {
  if (count <= 0) return;
  std::this_thread::sleep_for(std::chrono::milliseconds(count));
}

}  // namespace dos
