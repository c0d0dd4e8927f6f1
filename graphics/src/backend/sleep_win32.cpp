// Sleeping on Windows.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "backend/sleep.h"

namespace graph {

// A high-resolution waitable timer where the system has one; elsewhere the
// system's timer is raised to its finest resolution for the wait alone.
// Either way the last stretch is a yielding spin, since a timer may still
// fire up to a tick early or late.
void SleepUntil(Clock::time_point until) {
  using std::chrono::duration_cast;
  using std::chrono::microseconds;
  constexpr auto kSpin = microseconds(500);
  constexpr DWORD kHighResolution = 0x00000002;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
  if (until - Clock::now() > kSpin) {
    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, kHighResolution, TIMER_ALL_ACCESS);
    if (timer == nullptr) timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    if (timer != nullptr) {
      const auto wait = duration_cast<microseconds>(until - Clock::now() - kSpin);
      LARGE_INTEGER due;
      due.QuadPart = -static_cast<LONGLONG>(wait.count()) * 10;  // relative, in 100 ns
      if (wait.count() > 0 && SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE))
        WaitForSingleObject(timer, INFINITE);
      CloseHandle(timer);
    }
  }
  while (Clock::now() < until) SwitchToThread();
}

}  // namespace graph
