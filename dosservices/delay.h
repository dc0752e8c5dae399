// Pauses. They sleep; they never busy-wait.
#pragma once

namespace dos {

// DelaySeconds: sleeps for the count of seconds (18 ticks each, as the PC timer counts them).
void DelaySeconds(int count);

// DelayTicks: sleeps for the count of PC timer ticks (18.2 a second); 0 returns at once.
void DelayTicks(int count);

// DelayMilliseconds: sleeps for the count of milliseconds.
void DelayMilliseconds(int count);

}  // namespace dos
