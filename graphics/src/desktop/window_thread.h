// The desktop back end: a window kept by a thread of its own. The window
// thread is the only thread of the process that calls the window system
// (window_system.h): it starts it, measures the desktop, owns the window and
// its events, and repaints the window from its own copy of the visual page.
//
// The drawing thread never waits for a paint, and takes no lock while it
// draws: its calls mark the tiles they change (the Screen's tile marks), and
// the first change on the visual page after a frame wakes the window thread
// (Present). The window thread waits for the next frame of the display (at
// once when the program waits for input or time), then, inside the Screen's
// gate, copies the tiles of the visual page that differ from its own copy
// and leaves the gate; it paints them from its copy outside it. A flip or new
// colours are taken the same way: what differs is painted, nothing more.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "backend/backend.h"
#include "desktop/surface_copy.h"
#include "desktop/window_system.h"

namespace graph::desktop {

class WindowThread final : public Backend {
 public:
  // Starts a thread and returns once it knows the modes of the desktop. With
  // no usable display the modes are empty and the thread has already ended.
  // What the thread could not have as it started (memory) is thrown here, on
  // the calling thread, as it was thrown there.
  static std::shared_ptr<WindowThread> Start();

  ~WindowThread() override;
  WindowThread(const WindowThread&) = delete;
  WindowThread& operator=(const WindowThread&) = delete;

  // The desktop's modes; index = mode number.
  const std::vector<Mode>& Modes() const { return modes_; }
  // Why there are none, when there are none.
  const std::string& Unavailable() const { return unavailable_; }

  // Whether the thread still runs (and so may open a window or holds one).
  bool Running() const { return running_; }
  // Creates the window for mode number `mode` showing `screen`, its keys and
  // mouse going to `input`, and returns once it exists. Fails (kSystem) when
  // the thread has had its window already, or when the window cannot be
  // created: the user has been told why, and has dismissed the message; the
  // thread has then ended.
  Status Open(const Mode& mode, const Screen& screen, InputQueue& input);

  // The back end (backend.h), on the drawing thread. Resize and Hide return
  // once the window thread has done them.
  void Present(const graph::Rect& box) override;
  void Flip() override;
  void Recolour() override;
  // Shows everything drawn at once, then waits as InputQueue::Wait.
  void Wait(InputQueue& input, Clock::time_point until, bool for_key) override;
  bool Resize(const Mode& mode) override;
  void Hide() override;
  void SetTitle(std::string_view title) override;
  void ShowPointer(bool shown) override;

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
  // A black window for `mode`, showing a black copy, which becomes the
  // shared one. False when either cannot be had: the user has been told why
  // (kept in failure_) and has dismissed the message.
  bool MakeWindow(const Mode& mode) noexcept;
  // Destroys the window and its copy.
  void DropWindow();
  // The event loop, until the library ends the window thread.
  void Serve();
  // Answers the request that waits.
  void Answer();
  // Hands the title and the pointer's showing to the window system.
  void ApplySettings();
  // A setting changed: the window thread applies it.
  void SettingsChanged();
  // Whether drawing changed what is to be shown since the last frame, and
  // when that may be shown.
  bool Due() const;
  Clock::time_point NextFrame() const;
  // Takes what changed from the visual page into the copy, inside the
  // Screen's gate, and paints it.
  void ShowChanges();
  void SetPhase(Phase phase);
  // Wakes the window thread for a frame now (not only at its pace).
  void Hurry();
  // Asks for `request` (a new window: for `mode`) and waits for the answer:
  // false when the thread did not do it.
  bool Ask(Request request, const Mode& mode = Mode{});

  std::thread thread_;
  std::exception_ptr start_failure_;  // written before the thread leaves kStarting
  std::mutex control_;
  std::condition_variable control_changed_;
  Request request_ = Request::kNone;    // guarded by control_
  Phase phase_ = Phase::kStarting;      // guarded by control_
  Mode requested_mode_;                 // guarded by control_
  std::string failure_;                 // why the last window could not be made; likewise
  bool answer_ = false;                 // guarded by control_; valid once request_ is kNone
  std::atomic<bool> asked_ = false;     // a request waits; read by the event loop between waits
  std::atomic<bool> end_ = false;       // read by the event loop between waits
  std::string title_ = kWindowTitle;    // guarded by control_
  bool pointer_shown_ = true;           // guarded by control_
  std::atomic<bool> settings_ = false;  // title_ or pointer_shown_ changed
  InputQueue* input_ = nullptr;         // set with the open request

  // The window thread's copy of what the window shows, and for each page the
  // tiles where it differs from the copy. Window thread only; null while
  // there is no window (closed by the user).
  std::unique_ptr<SurfaceCopy> copy_;
  std::array<TileMarks, kPages> differs_;
  std::vector<Rect> areas_;  // of the frame being shown
  Clock::time_point shown_at_{};
  int shown_page_ = 0;
  std::atomic<bool> hurry_ = false;        // show at once, not at the frame's pace
  std::atomic<bool> flipped_ = false;      // another page or other colours are to be shown
  std::atomic<bool> page_turned_ = false;  // another page, shown without waiting for the frame

  // Written by the window thread before it leaves kStarting; the window
  // system lives until the thread ends, so Wake() always has one to call.
  std::unique_ptr<WindowSystem> system_;
  std::vector<Mode> modes_;
  std::string unavailable_;

  // Drawing thread only.
  const Screen* screen_ = nullptr;
  bool running_ = false;
  bool opened_ = false;
};

}  // namespace graph::desktop
