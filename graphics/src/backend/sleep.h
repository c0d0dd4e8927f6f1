// Sleeping on the calling thread until a point in time, as finely as the
// platform allows: each platform's way in a file of its own
// (sleep_posix.cpp, sleep_win32.cpp), the build taking the one it needs.
#pragma once

#include <chrono>

namespace graph {

using Clock = std::chrono::steady_clock;

// Sleeps until `until` on the calling thread, without returning early and,
// on an idle machine, well under a millisecond late.
void SleepUntil(Clock::time_point until);

}  // namespace graph
