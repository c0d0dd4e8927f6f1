#include "desktop/desktop_driver.h"

#include <memory>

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
  // Of the thread that measured last: no display, say.
  std::string Unavailable() override {
    return detected_ ? detected_->Unavailable() : std::string();
  }

  bool AnySize() const override { return true; }

  Result<std::shared_ptr<Backend>> Open(const Mode& mode, const Screen& screen,
                                        InputQueue& input) override {
    std::shared_ptr<WindowThread> thread = Current();
    if (thread->Modes().empty())
      return Status(Failure::kInvalidMode, "the desktop has no modes now");
    if (Status opened = thread->Open(mode, screen, input); !opened.Ok()) return opened;
    // The library's state owns it from now on; it ends as graphics close.
    detected_.reset();
    open_ = thread;
    return std::shared_ptr<Backend>(thread);
  }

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

}  // namespace

Driver& DesktopWindowDriver() {
  static DesktopDriverImpl driver;
  return driver;
}

}  // namespace graph
