// Sleeping where the system has POSIX clocks (Linux, the web).
#include <cerrno>
#include <ctime>

#include "backend/sleep.h"

namespace graph {

void SleepUntil(Clock::time_point until) {
  // The steady clock is the monotonic one: sleep to its absolute time.
  const auto since = until.time_since_epoch();
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
  timespec at{};
  at.tv_sec = static_cast<time_t>(seconds.count());
  at.tv_nsec = static_cast<long>(std::chrono::nanoseconds(since - seconds).count());
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
  }
}

}  // namespace graph
