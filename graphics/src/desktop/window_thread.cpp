#include "desktop/window_thread.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "backend/screen_modes.h"
#include "graph/graph.h"

namespace graph::desktop {

std::shared_ptr<WindowThread> WindowThread::Start() {
  std::shared_ptr<WindowThread> t(new WindowThread);
  t->thread_ = std::thread(&WindowThread::Run, t.get());
  t->running_ = true;
  std::unique_lock lock(t->control_);
  t->control_changed_.wait(lock, [&] { return t->phase_ != Phase::kStarting; });
  const bool ended = t->phase_ == Phase::kEnded;
  lock.unlock();
  if (ended) {
    t->thread_.join();
    t->running_ = false;
    if (t->start_failure_) std::rethrow_exception(t->start_failure_);
  }
  return t;
}

WindowThread::~WindowThread() {
  End();
}

Status WindowThread::Open(const Mode& mode, const Screen& screen, InputQueue& input) {
  if (!running_ || opened_ || modes_.empty())
    return Status(Failure::kSystem, "the window thread has no window to make");
  screen_ = &screen;
  screen.gate.Strong(!HasStoreBarrier());
  std::unique_lock lock(control_);
  input_ = &input;
  request_ = Request::kOpen;
  requested_mode_ = mode;
  control_changed_.notify_all();
  control_changed_.wait(lock, [&] { return phase_ == Phase::kWindow || phase_ == Phase::kEnded; });
  const bool ok = phase_ == Phase::kWindow;
  std::string why;
  why.swap(failure_);
  request_ = Request::kNone;
  lock.unlock();
  if (!ok) {
    thread_.join();
    running_ = false;
    return Status(Failure::kSystem, why);
  }
  opened_ = true;
  return Status();
}

// The window thread is asleep, or waits for the next frame: Present comes
// once between two frames at most (the Screen's `tell`).
void WindowThread::Present(const graph::Rect&) {
  if (opened_ && running_) system_->Wake();
}

void WindowThread::Hurry() {
  if (!opened_ || !running_) return;
  hurry_.store(true);
  system_->Wake();
}

void WindowThread::Flip() {
  if (!opened_ || !running_) return;
  page_turned_.store(true);
  flipped_.store(true);
  system_->Wake();
}

// New colours are shown at the display's pace: a program may change them
// many times a frame.
void WindowThread::Recolour() {
  if (!opened_ || !running_) return;
  flipped_.store(true);
  system_->Wake();
}

// Whatever was drawn is on the screen as the program starts to wait.
void WindowThread::Wait(InputQueue& input, Clock::time_point until, bool for_key) {
  Hurry();
  input.Wait(until, for_key);
}

bool WindowThread::Ask(Request request, const Mode& mode) {
  if (!running_) return false;
  std::unique_lock lock(control_);
  if (phase_ != Phase::kWindow) return false;  // the window went with the program's end
  request_ = request;
  requested_mode_ = mode;
  asked_.store(true);
  system_->Wake();                // from the window system's wait
  control_changed_.notify_all();  // or from the wait without a window
  control_changed_.wait(lock,
                        [&] { return request_ == Request::kNone || phase_ != Phase::kWindow; });
  const bool done = request_ == Request::kNone && answer_;
  request_ = Request::kNone;
  return done;
}

// The new window and its copy are black, in the default colours: the pages,
// whole, in their colours go there.
bool WindowThread::Resize(const Mode& mode) {
  if (!Ask(Request::kMode, mode)) return false;
  Flip();
  return true;
}

void WindowThread::Hide() {
  Ask(Request::kHide);
}

void WindowThread::SetTitle(std::string_view title) {
  {
    std::lock_guard lock(control_);
    title_ = std::string(title);
  }
  SettingsChanged();
}

void WindowThread::ShowPointer(bool shown) {
  {
    std::lock_guard lock(control_);
    pointer_shown_ = shown;
  }
  SettingsChanged();
}

void WindowThread::SettingsChanged() {
  settings_.store(true);
  {
    std::lock_guard lock(control_);
    if (phase_ == Phase::kWindow) system_->Wake();  // from the window system's wait
  }
  control_changed_.notify_all();  // or from the wait without a window
}

void WindowThread::ApplySettings() {
  settings_.store(false);
  std::string title;
  bool shown;
  {
    std::lock_guard lock(control_);
    title = title_;
    shown = pointer_shown_;
  }
  system_->SetTitle(title);
  system_->ShowPointer(shown);
}

void WindowThread::End() {
  if (!thread_.joinable()) return;
  if (thread_.get_id() == std::this_thread::get_id()) {
    // The process is ending from inside the window thread (a display library
    // that gave up): nothing to wait for, and no joining oneself.
    thread_.detach();
    return;
  }
  {
    std::lock_guard lock(control_);
    request_ = Request::kEnd;
    end_.store(true);
    // In its event loop the thread is in the window system's wait.
    if (phase_ == Phase::kWindow) system_->Wake();
  }
  control_changed_.notify_all();
  thread_.join();
  running_ = false;
}

void WindowThread::SetPhase(Phase phase) {
  {
    std::lock_guard lock(control_);
    phase_ = phase;
  }
  control_changed_.notify_all();
}

void WindowThread::Run() noexcept {
  if (!StartSystem()) return;

  // Wait for the window to be asked for.
  Request request;
  Mode mode;
  {
    std::unique_lock lock(control_);
    control_changed_.wait(lock, [this] { return request_ != Request::kNone; });
    request = request_;
    mode = requested_mode_;
    if (request == Request::kOpen) phase_ = Phase::kOpening;
  }

  if (request == Request::kOpen) {
    system_->SetInput(*input_);
    if (!MakeWindow(mode)) {
      system_.reset();
      SetPhase(Phase::kEnded);
      return;
    }
    // The window is black, and so are the copy and the pages, just cleared.
    SetPhase(Phase::kWindow);
    try {
      Serve();
    } catch (const std::exception& e) {
      // Nothing in the event loop allocates; should it ever fail, the window
      // goes as if the user had closed it, and the user is told why.
      std::fprintf(stderr, "The drawing window stopped: %s\n", e.what());
      std::fflush(stderr);
    } catch (...) {
      std::fputs("The drawing window stopped\n", stderr);
      std::fflush(stderr);
    }
    {
      std::lock_guard lock(control_);
      phase_ = Phase::kClosed;  // no more wakes or requests: the window is going
    }
    control_changed_.notify_all();
    DropWindow();
  }

  // Nothing more to do until the library closes its graphics.
  std::unique_lock lock(control_);
  control_changed_.wait(lock, [this] { return request_ == Request::kEnd; });
  system_.reset();
  phase_ = Phase::kEnded;
}

// The window system and the desktop's modes. False, with the thread's phase
// kEnded, when there is no desktop or the memory for it ran out (which
// Start() then throws on the drawing thread).
bool WindowThread::StartSystem() noexcept {
  std::unique_ptr<WindowSystem> system;
  std::vector<Mode> modes;
  std::exception_ptr failure;
  std::string why;
  try {
    system = StartWindowSystem(why);
    int width = 0, height = 0;
    if (system && system->MeasureMaximized(width, height) && width > 0 && height > 0)
      modes = ScreenModes(width, height);
    else if (system)
      why = "cannot open the display: it has no room for a window";
  } catch (...) {
    failure = std::current_exception();
  }
  if (modes.empty()) system.reset();
  const bool desktop = system != nullptr;
  {
    std::lock_guard lock(control_);
    system_ = std::move(system);
    modes_ = std::move(modes);
    unavailable_.swap(why);
    start_failure_ = failure;
    phase_ = desktop ? Phase::kReady : Phase::kEnded;
  }
  control_changed_.notify_all();
  return desktop;
}

bool WindowThread::MakeWindow(const Mode& mode) noexcept {
  std::unique_ptr<SurfaceCopy> copy;
  char reason[256] = "";
  try {
    std::string why;
    copy = std::make_unique<SurfaceCopy>(mode.width, mode.height, mode.colours == TrueColours);
    if (!copy->Ok()) throw std::bad_alloc();
    if (!system_->Open(mode, *copy, why)) {
      copy.reset();
      std::snprintf(reason, sizeof reason, "%s", why.c_str());
    }
  } catch (const std::bad_alloc&) {
    copy.reset();
    std::snprintf(reason, sizeof reason, "no memory for its %dx%d pixels (%s)", mode.width,
                  mode.height, std::strerror(ENOMEM));
  } catch (const std::exception& e) {
    copy.reset();
    std::snprintf(reason, sizeof reason, "%s", e.what());
  }
  if (!copy) {
    if (reason[0] == '\0') std::snprintf(reason, sizeof reason, "the window system gave no reason");
    system_->ReportNoWindow(reason);
    char sentence[320];
    std::snprintf(sentence, sizeof sentence, "the drawing window could not be created: %s", reason);
    std::lock_guard lock(control_);
    try {
      failure_ = sentence;
    } catch (const std::bad_alloc&) {  // the kind of failure says enough
    }
    return false;
  }
  copy_ = std::move(copy);
  // The pages are cleared, as the copy is: they differ in nothing yet.
  for (TileMarks& d : differs_) d = TileMarks(mode.width, mode.height);
  shown_at_ = Clock::time_point{};
  flipped_.store(true);  // the colours, and whatever was drawn meanwhile
  screen_->tell.store(Tell::kNextCall);
  return true;
}

void WindowThread::DropWindow() {
  system_->Close();  // the window, and then its copy
  copy_.reset();
}

// The window system reports what the desktop uncovered; what the drawing
// changed is in the copy already. A window closed by the user is gone; the
// program goes on, and a new mode makes a new window.
void WindowThread::Serve() {
  bool window = true;
  while (!end_.load()) {
    if (asked_.load()) {
      Answer();
      window = copy_ != nullptr;
    } else if (settings_.load()) {
      ApplySettings();
    } else if (!window) {
      std::unique_lock lock(control_);
      control_changed_.wait(lock,
                            [this] { return asked_.load() || end_.load() || settings_.load(); });
    } else {
      // Asleep until something happens; with changes to show, until their frame.
      int timeout_ms = -1;
      if (Due()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(NextFrame() - Clock::now());
        timeout_ms = static_cast<int>(std::max<int64_t>(left.count(), 0));
      }
      Rect exposed;
      if (!system_->Wait(exposed, timeout_ms)) {
        DropWindow();  // closed by the user
        input_->Close();
        window = false;
        continue;
      }
      if (!exposed.Empty()) system_->Paint(exposed);  // the copy is what is shown
      if (Due() && Clock::now() >= NextFrame()) ShowChanges();
    }
  }
  // The last drawing reaches the window before it goes.
  if (window) ShowChanges();
}

bool WindowThread::Due() const {
  return flipped_.load() || hurry_.load() || screen_->tell.load() == Tell::kNever;
}

// Drawing on the visual page is shown at the display's pace, some 60 frames a
// second, however many calls made it. A flip is a whole frame the program
// finished: it is shown as soon as the window thread is free, at the
// program's pace (the newest page at each showing when flips come faster).
Clock::time_point WindowThread::NextFrame() const {
  constexpr auto kFrame = std::chrono::microseconds(16667);
  return hurry_.load() || page_turned_.load() ? Clock::time_point{} : shown_at_ + kFrame;
}

// Inside the gate only copies, of the tiles that differ; the painting, the
// slow part, is done outside it, from the copy.
void WindowThread::ShowChanges() {
  if (!copy_) return;
  hurry_.store(false);
  page_turned_.store(false);
  flipped_.store(false);
  ScreenGate& gate = screen_->gate;
  int page = shown_page_;
  for (;;) {
    gate.BeginRead(page);
    if (screen_->visual == page) break;  // the visual page changes only outside the gate's windows
    gate.EndRead();
    page = screen_->visual;
  }
  areas_.clear();
  const Surface& from = screen_->pages[page];
  TileMarks& marks = screen_->marks[page];
  TileMarks& differs = differs_[page];
  // A new mode whose window is still to be made: the next window takes it.
  const bool fits = from.width == copy_->Width() && from.height == copy_->Height() &&
                    from.true_colour == copy_->TrueColour() &&
                    marks.Columns() == differs.Columns() && marks.Rows() == differs.Rows();
  if (fits) {
    copy_->Recolour(screen_->colours);
    differs.Add(marks);
    marks.Clear();
    differs.ForEachArea(from.width, from.height, [&](const Rect& area) {
      copy_->Update(from, area);
      areas_.push_back(area);
    });
    screen_->tell.store(Tell::kNextCall);
  }
  gate.EndRead();
  shown_page_ = page;
  shown_at_ = Clock::now();
  if (!fits) return;
  // The copy is the page there now: the other page differs where this one
  // changed.
  for (int p = 0; p < kPages; ++p)
    if (p != page) differs_[p].Add(differs);
  differs.Clear();
  for (const Rect& area : areas_) system_->Paint(area);
  if (areas_.empty()) system_->Paint(Rect{});  // new colours alone
}

void WindowThread::Answer() {
  Request request;
  Mode mode;
  {
    std::lock_guard lock(control_);
    asked_.store(false);
    request = request_;
    mode = requested_mode_;
  }
  bool done = true;
  if (request == Request::kMode) {
    DropWindow();
    done = MakeWindow(mode);
    if (done)
      input_->NewWindow();  // after the user's close a new start; after a hide, keys again
    else
      input_->Close();  // no window to type in: ReadKey must not wait
  } else if (request == Request::kHide) {
    system_->Hide();
    input_->Hide();  // nothing can be typed: ReadKey must not wait
  }
  {
    std::lock_guard lock(control_);
    answer_ = done;
    request_ = Request::kNone;
  }
  control_changed_.notify_all();
}

}  // namespace graph::desktop
