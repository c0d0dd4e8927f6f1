// The desktop window's thread. It is the only thread of the process that calls
// the window system (window_system.h): it starts it, measures the desktop,
// owns the window and its events, and repaints the window from a copy of the
// visual page. The drawing thread talks to it only through this class.
//
// What to repaint is told, not searched for: under the surface lock the
// drawing thread reports the box each drawing call changed on the visual
// page, a flip to the other page, or new colours; the window thread copies
// just that from the library's Screen, under the same lock, and paints it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "backend/backend.h"
#include "desktop/surface_copy.h"
#include "desktop/window_system.h"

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

  // Creates the window for `mode` showing `screen` and returns once it
  // exists. False when it cannot be created (the user has been told why, and
  // has dismissed the message); the thread has then ended.
  bool Open(int mode, const Screen& screen);

  // The library's surface lock. Unlock wakes the window thread when what it
  // shows changed under the lock, the first time since it last looked.
  void Lock() { surface_lock_.lock(); }
  void Unlock() {
    const bool wake = wake_;
    wake_ = false;
    surface_lock_.unlock();
    if (wake) system_->Wake();
  }

  // Under the surface lock: `area` of the visual page changed; another page
  // is on show; the colours changed.
  void Changed(const graph::Rect& area) {
    dirty_ = dirty_.Union(area);
    Pending();
  }
  void Flipped() {
    whole_ = true;
    Pending();
  }
  void Recoloured() {
    recoloured_ = true;
    Pending();
  }

  // Not under the lock; each returns once the window thread has done it.
  // A window for `mode` in place of the one there is (or was: the user may
  // have closed it), showing the Screen's pages, which are that size now.
  // False when it could not be made (the user has been told why): the
  // program goes on without a window.
  bool SwitchMode(int mode);
  // Hides the window until SwitchMode makes the next one.
  void Hide();

  // The paints of what drawing changed so far (the desktop's own repaint
  // requests not counted).
  uint64_t Repaints() const { return repaints_.load(); }

  // Destroys the window if there still is one, stops the window system and
  // returns once the thread has ended. Safe to call more than once.
  void End();

 private:
  // What the drawing thread asks for, and where the window thread is.
  enum class Request { kNone, kOpen, kMode, kHide, kEnd };
  enum class Phase { kStarting, kReady, kOpening, kWindow, kClosed, kEnded };

  WindowThread() = default;

  // The thread's life, in its steps. No exception leaves the thread: Serve's
  // are caught in Run, the others catch their own.
  void Run() noexcept;
  bool StartSystem() noexcept;
  // A black window for `mode` and its black copy. Null when either cannot be
  // had: the user has been told why and has dismissed the message.
  std::unique_ptr<SurfaceCopy> MakeWindow(const Mode& mode) noexcept;
  // The event loop, until the library ends the window thread; `copy` is null
  // while there is no window (the user closed it).
  void Serve(std::unique_ptr<SurfaceCopy>& copy);
  // Answers the request that waits.
  void Answer(std::unique_ptr<SurfaceCopy>& copy);
  // Copies what changed and paints it.
  void Refresh(SurfaceCopy& copy);
  void SetPhase(Phase phase);
  void Pending() {
    if (!changed_.exchange(true, std::memory_order_acq_rel)) wake_ = true;
  }
  // Asks for `request` and waits for the answer: false when the thread did
  // not do it.
  bool Ask(Request request, int mode = 0);

  std::thread thread_;
  std::exception_ptr start_failure_;  // written before the thread leaves kStarting
  std::mutex control_;
  std::condition_variable control_changed_;
  Request request_ = Request::kNone;  // guarded by control_
  Phase phase_ = Phase::kStarting;    // guarded by control_
  int requested_mode_ = 0;            // guarded by control_
  bool answer_ = false;               // guarded by control_; valid once request_ is kNone
  const Screen* screen_ = nullptr;    // set with the open request
  std::atomic<bool> asked_ = false;   // a request waits; read by the event loop between waits
  std::atomic<bool> end_ = false;     // read by the event loop between waits

  std::mutex surface_lock_;
  std::atomic<bool> changed_ = false;  // something below is set
  graph::Rect dirty_;                  // guarded by surface_lock_
  bool whole_ = false;                 // guarded by surface_lock_
  bool recoloured_ = false;            // guarded by surface_lock_
  bool wake_ = false;                  // drawing thread, under surface_lock_
  std::atomic<uint64_t> repaints_ = 0;

  // Written by the window thread before it leaves kStarting; the window
  // system lives until the thread ends, so Wake() always has one to call.
  std::unique_ptr<WindowSystem> system_;
  std::vector<Mode> modes_;

  // Drawing thread only.
  bool running_ = false;
  bool opened_ = false;
};

}  // namespace graph::desktop
