// The desktop driver: its modes are those of the desktop, and an open mode is
// a window kept by a thread of its own (see window_thread.h).
#include <memory>

#include "backend/backend.h"
#include "desktop/window_thread.h"
#include "graph/graph.h"

namespace graph {

namespace {

using desktop::WindowThread;

class DesktopBackend final : public Backend {
 public:
  explicit DesktopBackend(std::shared_ptr<WindowThread> thread) : thread_(std::move(thread)) {}
  ~DesktopBackend() override { thread_->End(); }
  void Lock() override { thread_->Lock(); }
  void Unlock() override { thread_->Unlock(); }
  void Changed(const Rect& area) override { thread_->Changed(area); }
  void Flipped() override { thread_->Flipped(); }
  void Recoloured() override { thread_->Recoloured(); }
  bool SwitchMode(const Mode&, int16_t number) override { return thread_->SwitchMode(number); }
  void Hide() override { thread_->Hide(); }
  uint64_t Repaints() const override { return thread_->Repaints(); }

 private:
  std::shared_ptr<WindowThread> thread_;
};

class DesktopDriverImpl final : public Driver {
 public:
  // At process exit: a thread started for detection but never given a window.
  ~DesktopDriverImpl() override {
    if (thread_) thread_->End();
  }

  int16_t Id() const override { return DesktopDriver; }
  const char* Name() const override { return "Desktop"; }
  bool Detectable() const override { return true; }

  // The modes are measured once per window thread: while it runs (detected,
  // or holding a window) they are the ones it measured.
  std::vector<Mode> Modes() override { return Current().Modes(); }

  std::unique_ptr<Backend> Open(int16_t mode, const Screen& screen, int16_t& error) override {
    WindowThread& thread = Current();
    if (mode < 0 || mode >= static_cast<int>(thread.Modes().size())) {
      error = GrInvalidMode;
      return nullptr;
    }
    if (thread.Opened() || !thread.Open(mode, screen)) {
      error = GrError;
      return nullptr;
    }
    return std::make_unique<DesktopBackend>(thread_);
  }

 private:
  WindowThread& Current() {
    if (!thread_ || !thread_->Running()) thread_ = WindowThread::Start();
    return *thread_;
  }

  std::shared_ptr<WindowThread> thread_;
};

}  // namespace

Driver& DesktopWindowDriver() {
  static DesktopDriverImpl driver;
  return driver;
}

}  // namespace graph
