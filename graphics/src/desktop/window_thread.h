// The desktop window's thread. It is the only thread of the process that calls
// SDL: it starts the video subsystem, measures the desktop, owns the window
// and its event loop, and repaints the window from a copy of the library's
// surface. The main thread talks to it only through this class.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "backend.h"
#include "surface.h"

namespace graph::desktop {

class WindowThread {
 public:
  // Starts a thread and returns once it knows the modes of the desktop. With
  // no usable display the modes are empty and the thread has already ended.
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
  // exists. False when it cannot be created; the thread has then ended.
  bool Open(int mode, Surface& surface);

  // The library's surface lock. Unlock marks the surface changed.
  void Lock() { surface_lock_.lock(); }
  void Unlock() {
    changed_.store(true, std::memory_order_release);
    surface_lock_.unlock();
  }

  // Destroys the window if there still is one, shuts the video subsystem
  // down and returns once the thread has ended. Safe to call more than once.
  void End();

 private:
  WindowThread() = default;
  void Run();

  // What the main thread asks for, and what the window thread answers.
  enum class Request { kNone, kOpen, kEnd };
  enum class Phase { kStarting, kReady, kOpening, kWindow, kEnded };

  std::thread thread_;
  std::mutex control_;
  std::condition_variable control_changed_;
  Request request_ = Request::kNone;  // guarded by control_
  Phase phase_ = Phase::kStarting;    // guarded by control_
  int requested_mode_ = 0;            // guarded by control_
  Surface* surface_ = nullptr;        // set with the open request
  std::atomic<bool> end_ = false;     // read by the event loop between waits

  std::mutex surface_lock_;
  std::atomic<bool> changed_ = false;

  std::vector<Mode> modes_;  // written by the window thread before it leaves kStarting

  // Main thread only.
  bool running_ = false;
  bool opened_ = false;
};

}  // namespace graph::desktop
