#include "backend/screen_gate.h"

#include <chrono>
#include <thread>

namespace graph {

void ScreenGate::WaitForReader(int page) {
  for (;;) {
    in_call_.store(0, std::memory_order_release);
    {
      std::unique_lock lock(waiting_);
      done_.wait(lock, [&] {
        const int r = reading_.load(std::memory_order_acquire);
        return r == kNobody || (r != page && page != kEverything);
      });
    }
    in_call_.store(1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_seq_cst);  // the slow path: a fence is cheap here
    const int r = reading_.load(std::memory_order_acquire);
    if (r == kNobody || (r != page && page != kEverything)) return;
  }
}

void ScreenGate::BeginRead(int page) {
  reading_.store(page, std::memory_order_relaxed);
  if (strong_ || !StoreBarrierOnOthers()) std::atomic_thread_fence(std::memory_order_seq_cst);
  // The drawing thread's call in progress ends soon; its next one waits.
  for (int spins = 0; in_call_.load(std::memory_order_acquire) != 0; ++spins) {
    if (spins < 64)
      std::this_thread::yield();
    else
      std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

void ScreenGate::EndRead() {
  {
    // Under the lock, so that a drawing thread about to wait sees it or is woken.
    std::lock_guard lock(waiting_);
    reading_.store(kNobody, std::memory_order_release);
  }
  done_.notify_all();
}

}  // namespace graph
