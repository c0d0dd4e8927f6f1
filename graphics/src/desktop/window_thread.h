// The desktop window's thread. It is the only thread of the process that calls
// the window system (window_system.h): it starts it, measures the desktop,
// owns the window and its events, and repaints the window from a copy of the
// library's surface. The drawing thread talks to it only through this class.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "backend.h"
#include "desktop/window_system.h"
#include "surface.h"

namespace graph::desktop {

class WindowThread {
 public:
  // Starts a thread and returns once it knows the modes of the desktop. With
  // no usable display the modes are empty and the thread has already ended.
  // What the thread could not have as it started (memory) is thrown here, on
  // the calling thread, as it was thrown there.
  static std::shared_ptr<WindowThread> Start();

  ~WindowThread();
  WindowThread(const WindowThread&) = delete;
  WindowThread& operator=(const WindowThread&) = delete;

  // The desktop's modes; index = mode number.
  const std::vector<Mode>& Modes() const { return modes_; }

  // Whether the thread still runs (and so may open a window or holds one).
  bool Running() const { return running_; }
  // Whether a window has been opened on this thread (it may since have been
  // closed by the user).
  bool Opened() const { return opened_; }

  // Creates the window for `mode` showing `surface` and returns once it
  // exists. False when it cannot be created (the user has been told why, and
  // has dismissed the message); the thread has then ended.
  bool Open(int mode, Surface& surface);

  // The library's surface lock. Unlock marks the surface changed and, the
  // first time since the window thread last looked, wakes that thread.
  void Lock() { surface_lock_.lock(); }
  void Unlock() {
    const bool seen = !changed_.exchange(true, std::memory_order_acq_rel);
    surface_lock_.unlock();
    if (seen) system_->Wake();
  }

  // Destroys the window if there still is one, stops the window system and
  // returns once the thread has ended. Safe to call more than once.
  void End();

 private:
  // What the drawing thread asks for, and where the window thread is.
  enum class Request { kNone, kOpen, kEnd };
  enum class Phase { kStarting, kReady, kOpening, kWindow, kClosed, kEnded };

  WindowThread() = default;

  // The thread's life, in its steps. No exception leaves the thread: Serve's
  // are caught in Run, the others catch their own.
  void Run() noexcept;
  bool StartSystem() noexcept;
  std::unique_ptr<SurfaceCopy> OpenWindow(const Mode& mode, Surface& surface) noexcept;
  void Serve(SurfaceCopy& copy, Surface& surface);
  void SetPhase(Phase phase);

  std::thread thread_;
  std::exception_ptr start_failure_;  // written before the thread leaves kStarting
  std::mutex control_;
  std::condition_variable control_changed_;
  Request request_ = Request::kNone;  // guarded by control_
  Phase phase_ = Phase::kStarting;    // guarded by control_
  int requested_mode_ = 0;            // guarded by control_
  Surface* surface_ = nullptr;        // set with the open request
  std::atomic<bool> end_ = false;     // read by the event loop between waits

  std::mutex surface_lock_;
  std::atomic<bool> changed_ = false;

  // Written by the window thread before it leaves kStarting; the window
  // system lives until the thread ends, so Wake() always has one to call.
  std::unique_ptr<WindowSystem> system_;
  std::vector<Mode> modes_;

  // Drawing thread only.
  bool running_ = false;
  bool opened_ = false;
};

}  // namespace graph::desktop
