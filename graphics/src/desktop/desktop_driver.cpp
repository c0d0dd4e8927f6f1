// The desktop driver: its modes are those of the desktop, and an open mode is
// a window kept by a thread of its own, which is the back end (window_thread.h).
#include <memory>

#include "backend/backend.h"
#include "desktop/test_hook.h"
#include "desktop/window_thread.h"
#include "graph/graph.h"

namespace graph {

namespace {

using desktop::WindowThread;

class DesktopDriverImpl final : public Driver {
 public:
  // At process exit: a thread started for detection but never given a window.
  ~DesktopDriverImpl() override {
    if (detected_) detected_->End();
  }

  int16_t Id() const override { return DesktopDriver; }
  const char* Name() const override { return "Desktop"; }
  bool Detectable() const override { return true; }

  // The modes are measured once per window thread: while it runs (detected,
  // or holding a window) they are the ones it measured.
  std::vector<Mode> Modes() override { return Current()->Modes(); }

  std::shared_ptr<Backend> Open(int16_t mode, const Screen& screen, InputQueue& input,
                                int16_t& error) override {
    std::shared_ptr<WindowThread> thread = Current();
    if (mode < 0 || mode >= static_cast<int>(thread->Modes().size())) {
      error = GrInvalidMode;
      return nullptr;
    }
    if (thread->Opened() || !thread->Open(mode, screen, input)) {
      error = GrError;
      return nullptr;
    }
    // The library's state owns it from now on; it ends as graphics close.
    detected_.reset();
    open_ = thread;
    return thread;
  }

  std::shared_ptr<WindowThread> OpenWindow() const { return open_.lock(); }

 private:
  std::shared_ptr<WindowThread> Current() {
    if (detected_ && detected_->Running()) return detected_;
    if (std::shared_ptr<WindowThread> open = open_.lock(); open && open->Running()) return open;
    detected_ = WindowThread::Start();
    return detected_;
  }

  std::shared_ptr<WindowThread> detected_;  // started, no window asked of it yet
  std::weak_ptr<WindowThread> open_;        // holding the window graphics opened
};

DesktopDriverImpl& TheDriver() {
  static DesktopDriverImpl driver;
  return driver;
}

}  // namespace

Driver& DesktopWindowDriver() {
  return TheDriver();
}

namespace desktop {

uint64_t RepaintsSoFar() {
  const std::shared_ptr<WindowThread> open = TheDriver().OpenWindow();
  return open ? open->Repaints() : 0;
}

}  // namespace desktop

}  // namespace graph
