/*
 * Passes keys, held keys and mouse input between threads under one mutex, and holds the precise
 * sleep for each platform. Key bytes and mouse events sit in two rings, each described by a first
 * index and a count. Key and Close notify the condition that a key wait sleeps on, while a wait
 * for time alone goes straight to SleepUntil.
 */
#include "backend/input.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <cerrno>
#include <ctime>
#endif

namespace graph {

namespace {

constexpr char kEsc = 27;

}  // namespace

void InputQueue::Key(std::string_view bytes) {
  {
    std::lock_guard lock(lock_);
    // A key goes in whole or not at all: with 511 bytes queued, a two-byte key is dropped though
    // one byte would fit. Returning here also skips the notify.
    if (bytes.empty() || key_count_ + bytes.size() > kKeyBytes) return;
    // The ring wraps: with first 510 and count 1, two bytes land at 511 and 0.
    for (const char b : bytes) keys_[(key_first_ + key_count_++) % kKeyBytes] = b;
  }
  key_or_close_.notify_all();
}

void InputQueue::Held(uint8_t scan, bool down) {
  std::lock_guard lock(lock_);
  held_[scan] = down;
}

void InputQueue::ReleaseAll() {
  std::lock_guard lock(lock_);
  held_.reset();
}

void InputQueue::Move(int16_t x, int16_t y) {
  std::lock_guard lock(lock_);
  pointer_.x = x;
  pointer_.y = y;
}

void InputQueue::Mouse(const PointerEvent& event) {
  std::lock_guard lock(lock_);
  pointer_.x = event.x;
  pointer_.y = event.y;
  if (event.kind == kPress) pointer_.buttons |= event.button;
  // Clears just the released button: 3 (left and right) becomes 2 when 1 is let go.
  if (event.kind == kRelease) pointer_.buttons &= static_cast<uint16_t>(~event.button);
  // Checked after the state is updated, so a full queue loses the event but not the pointer's
  // position or buttons.
  if (mouse_count_ == kPointerEvents) return;
  mouse_[(mouse_first_ + mouse_count_++) % kPointerEvents] = event;
}

void InputQueue::Close() {
  {
    std::lock_guard lock(lock_);
    closed_ = true;
    // Let go here so that no key or button stays down after the close.
    held_.reset();
    pointer_.buttons = 0;
  }
  key_or_close_.notify_all();
}

void InputQueue::Reset() {
  std::lock_guard lock(lock_);
  key_first_ = key_count_ = mouse_first_ = mouse_count_ = 0;
  second_half_ = closed_ = false;
  held_.reset();
  pointer_ = PointerState{};
}

bool InputQueue::KeyWaiting() const {
  std::lock_guard lock(lock_);
  return KeyWaitingLocked();
}

char InputQueue::TakeKey() {
  std::lock_guard lock(lock_);
  // Remembers whether the previous read returned the '\0' of a two-byte key.
  const bool completes = second_half_;
  second_half_ = false;
  // Closing hides the keys still queued, except for the second byte of a key already half read.
  if (key_count_ == 0 || (closed_ && !completes)) return kEsc;
  const char b = keys_[key_first_];
  key_first_ = (key_first_ + 1) % kKeyBytes;
  --key_count_;
  // For the bytes 0, 72 the first read sets the flag and the second clears it. A code that is
  // itself 0 does not start another key, because `completes` is true then.
  second_half_ = !completes && b == '\0';
  return b;
}

bool InputQueue::Down(uint8_t scan) const {
  std::lock_guard lock(lock_);
  return held_[scan];
}

PointerState InputQueue::Pointer() const {
  std::lock_guard lock(lock_);
  return pointer_;
}

bool InputQueue::TakeMouse(PointerEvent& event) {
  std::lock_guard lock(lock_);
  if (mouse_count_ == 0) return false;
  event = mouse_[mouse_first_];
  mouse_first_ = (mouse_first_ + 1) % kPointerEvents;
  --mouse_count_;
  return true;
}

bool InputQueue::Closed() const {
  std::lock_guard lock(lock_);
  return closed_;
}

void InputQueue::Wait(Clock::time_point until, bool for_key) {
  if (!for_key) return SleepUntil(until);
  std::unique_lock lock(lock_);
  // No deadline at all: a timed wait on the largest time point could overflow when converted to
  // another clock.
  if (until == Clock::time_point::max())
    key_or_close_.wait(lock, [this] { return KeyWaitingLocked(); });
  else
    key_or_close_.wait_until(lock, until, [this] { return KeyWaitingLocked(); });
}

#ifdef _WIN32

// A high-resolution waitable timer where the system has one; elsewhere the
// system's timer is raised to its finest resolution for the wait alone.
// Either way the last stretch is a yielding spin, since a timer may still
// fire up to a tick early or late.
void SleepUntil(Clock::time_point until) {
  using std::chrono::duration_cast;
  using std::chrono::microseconds;
  constexpr auto kSpin = microseconds(500);
  constexpr DWORD kHighResolution = 0x00000002;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
  // Waits of half a millisecond or less go to the spin alone.
  if (until - Clock::now() > kSpin) {
    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, kHighResolution, TIMER_ALL_ACCESS);
    if (timer == nullptr) timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    if (timer != nullptr) {
      // Measured again, since creating the timer took time; the result may have dropped to zero or
      // below, which the test below catches.
      const auto wait = duration_cast<microseconds>(until - Clock::now() - kSpin);
      LARGE_INTEGER due;
      // A wait of 2000 microseconds becomes -20000.
      due.QuadPart = -static_cast<LONGLONG>(wait.count()) * 10;  // relative, in 100 ns
      if (wait.count() > 0 && SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE))
        WaitForSingleObject(timer, INFINITE);
      CloseHandle(timer);
    }
  }
  while (Clock::now() < until) SwitchToThread();
}

#else

void SleepUntil(Clock::time_point until) {
  // The steady clock is the monotonic one: sleep to its absolute time.
  const auto since = until.time_since_epoch();
  // Splits the time into whole seconds and a remainder: 12.75 s gives tv_sec 12 and tv_nsec
  // 750000000.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since);
  timespec at{};
  at.tv_sec = static_cast<time_t>(seconds.count());
  at.tv_nsec = static_cast<long>(std::chrono::nanoseconds(since - seconds).count());
  // A signal ends the sleep early with EINTR. As the deadline is absolute, the same `at` serves
  // again without adding time.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
  }
}

#endif

}  // namespace graph
