// Who may read the pages when: the drawing thread (the program's) and a back
// end's own thread (a window's), without a lock or a locked instruction on
// the drawing thread's way.
//
// The drawing thread brackets every call that writes a page, the visual
// page's number, the colours or the tile marks (Enter ... Leave): plain
// stores of its `in_call` flag. The back end's thread, to read page P,
// publishes `reading = P`, makes every other thread's stores visible with a
// process-wide barrier (StoreBarrierOnOthers), and reads once the drawing
// thread is out of its call. A call that starts on P while P is being read
// sees `reading` and waits for the reader (the slow path, once a frame at
// most). The barrier stands in for the drawing thread's own fence; every
// read the two threads make of the other's work is ordered by the flags'
// acquire and release, so a race detector sees what is there.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace graph {

// A barrier after which every store made before it by any thread of the
// process is visible to the caller, and every thread's loads after it see
// the caller's stores before it. False where the system has none: the
// drawing thread then fences its own calls (ScreenGate::Strong).
bool StoreBarrierOnOthers();
// Whether StoreBarrierOnOthers works here; asked once, it may register the
// process for it.
bool HasStoreBarrier();

class ScreenGate {
 public:
  // What a call touches: page 0 or 1, or everything a reader may read.
  static constexpr int kEverything = -2;
  static constexpr int kNobody = -1;

  // Drawing thread: the call starts; it touches `page` (or kEverything).
  void Enter(int page) {
    in_call_.store(1, std::memory_order_relaxed);
    if (strong_)
      std::atomic_thread_fence(std::memory_order_seq_cst);
    else
      std::atomic_signal_fence(std::memory_order_seq_cst);
    const int r = reading_.load(std::memory_order_acquire);
    if (r != kNobody && (r == page || page == kEverything)) [[unlikely]]
      WaitForReader(page);
  }
  // Drawing thread: the call is done with the pages.
  void Leave() { in_call_.store(0, std::memory_order_release); }

  // Reader: waits until page `page` may be read (the drawing thread is not
  // in a call, and its next call on it waits), and returns. Until Done().
  void BeginRead(int page);
  void EndRead();

  // Whether the drawing thread fences each call (no process-wide barrier here).
  void Strong(bool strong) { strong_ = strong; }

 private:
  void WaitForReader(int page);

  std::atomic<int> in_call_{0};        // written by the drawing thread only
  std::atomic<int> reading_{kNobody};  // written by the reader only
  bool strong_ = false;                // set before the reader starts
  std::mutex waiting_;
  std::condition_variable done_;
};

// Brackets a drawing-thread call: Enter as it is made, Leave as it goes.
class InCall {
 public:
  InCall(ScreenGate& gate, int page) : gate_(gate) { gate_.Enter(page); }
  ~InCall() { gate_.Leave(); }
  InCall(const InCall&) = delete;
  InCall& operator=(const InCall&) = delete;

 private:
  ScreenGate& gate_;
};

}  // namespace graph
