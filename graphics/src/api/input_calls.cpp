// The public API for interactive programs: keys, the mouse, time and the
// window. What the user does is queued in the state's InputQueue by the back
// end (or by PushKey and PushMouse); every wait goes through the back end's
// Wait, the one place the library waits.
//
// The calls that read the input or wait may be in progress on one thread
// while another closes graphics (graph.h): they ask the queue whether
// graphics are open, and look at the rest of the state only while they are
// (an InputCall), which CloseGraph waits out.
#include <chrono>
#include <thread>

#include "api/state.h"
#include "graph/graph.h"
#include "graph/offscreen.h"

using graph::Clock;
using graph::State;

namespace {

constexpr char kEsc = 27;

// One call that reads the input or waits: graphics stay open while it lasts.
// False when they are not open.
class InputCall {
 public:
  InputCall() : open_(State().input.Enter()) {}
  ~InputCall() {
    if (open_) State().input.Leave();
  }
  InputCall(const InputCall&) = delete;
  InputCall& operator=(const InputCall&) = delete;
  explicit operator bool() const { return open_; }

 private:
  bool open_;
};

// A look at the window's input that never waits; where the back end must
// yield now and then (a browser page), a polling loop yields here.
graph::InputQueue& Look() {
  auto& s = State();
  s.backend->Wait(s.input, Clock::now(), true);
  return s.input;
}

// Graphics were closed on another thread while this one read the input: it
// sees the window closed, so that its loop ends.
bool ClosedUnderThisThread() {
  return State().input.ClosedUnder(std::this_thread::get_id());
}

}  // namespace

bool KeyPressed() {
  const InputCall call;
  if (!call) return ClosedUnderThisThread();
  return Look().KeyWaiting();
}

char ReadKey() {
  const InputCall call;
  if (!call) return kEsc;  // nothing to wait for
  auto& s = State();
  s.backend->Wait(s.input, Clock::time_point::max(), true);
  return s.input.TakeKey();
}

bool KeyDown(uint8_t scan) {
  const InputCall call;
  return call && Look().Down(scan);
}

// Ends early only when the user closes the window, or graphics close on
// another thread, meanwhile.
void Delay(uint16_t ms) {
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(ms);
  if (const InputCall call; call) {
    auto& s = State();
    s.backend->Wait(s.input, until, false);
  } else {
    graph::SleepUntil(until);
  }
}

void GetMouseState(MouseState& state) {
  const InputCall call;
  const graph::PointerState p = call ? Look().Pointer() : graph::PointerState{};
  state = MouseState{p.x, p.y, p.buttons};
}

bool GetMouseEvent(MouseEvent& event) {
  const InputCall call;
  graph::PointerEvent e;
  if (!call || !Look().TakeMouse(e)) return false;
  event = MouseEvent{e.kind, e.button, e.x, e.y};
  return true;
}

void ShowMouse(bool shown) {
  if (!graph::Open(graph::Call::kSetting)) return;
  auto& s = State();
  s.backend->ShowPointer(shown);
}

bool WindowClosed() {
  const InputCall call;
  return call ? State().input.Closed() : ClosedUnderThisThread();
}

void SetWindowTitle(std::string_view title) {
  if (!graph::Open(graph::Call::kSetting)) return;
  auto& s = State();
  s.backend->SetTitle(title);
}

void PushKey(char key) {
  if (!graph::Open(graph::Call::kSetting)) return;
  State().input.Push(key);
}

void PushMouse(const MouseEvent& event) {
  if (!graph::Open(graph::Call::kSetting)) return;
  auto& s = State();
  if (event.kind < MousePress || event.kind > MouseMove)
    return graph::Fail(GrError, "PushMouse: event kind %u is none of 1 to 5", event.kind);
  if (event.kind == MouseMove) return s.input.Move(event.x, event.y);
  s.input.Mouse(graph::PointerEvent{event.kind, event.button, event.x, event.y});
}
