// The public API for interactive programs: keys, the mouse, time and the
// window. What the user does is queued in the state's InputQueue by the back
// end (or by PushKey and PushMouse); every wait goes through the back end's
// Wait, the one place the library waits.
#include <chrono>

#include "api/api.h"
#include "graph/graph.h"
#include "graph/offscreen.h"

using graph::Clock;
using graph::State;

namespace {

constexpr char kEsc = 27;

// A look at the window's input that never waits; where the back end must
// yield now and then (a browser page), a polling loop yields here.
graph::InputQueue* Look() {
  if (!graph::Open(graph::Call::kQuery)) return nullptr;
  auto& s = State();
  s.backend->Wait(s.input, Clock::now(), true);
  return &s.input;
}

}  // namespace

bool KeyPressed() {
  const graph::InputQueue* input = Look();
  return input != nullptr && input->KeyWaiting();
}

char ReadKey() {
  if (!graph::Open(graph::Call::kQuery)) return kEsc;  // nothing to wait for
  auto& s = State();
  s.backend->Wait(s.input, Clock::time_point::max(), true);
  return s.input.TakeKey();
}

bool KeyDown(uint8_t scan) {
  const graph::InputQueue* input = Look();
  return input != nullptr && input->Down(scan);
}

void Delay(uint16_t ms) {
  auto& s = State();
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(ms);
  if (s.open)
    s.backend->Wait(s.input, until, false);
  else
    graph::SleepUntil(until);
}

void GetMouseState(MouseState& state) {
  const graph::InputQueue* input = Look();
  const graph::PointerState p = input != nullptr ? input->Pointer() : graph::PointerState{};
  state = MouseState{p.x, p.y, p.buttons};
}

bool GetMouseEvent(MouseEvent& event) {
  graph::InputQueue* input = Look();
  graph::PointerEvent e;
  if (input == nullptr || !input->TakeMouse(e)) return false;
  event = MouseEvent{e.kind, e.button, e.x, e.y};
  return true;
}

void ShowMouse(bool shown) {
  if (!graph::Open(graph::Call::kSetting)) return;
  auto& s = State();
  s.backend->ShowPointer(shown);
}

bool WindowClosed() {
  return graph::Open(graph::Call::kQuery) && State().input.Closed();
}

void SetWindowTitle(std::string_view title) {
  if (!graph::Open(graph::Call::kSetting)) return;
  auto& s = State();
  s.backend->SetTitle(title);
}

void PushKey(char key) {
  if (!graph::Open(graph::Call::kSetting)) return;
  auto& s = State();
  s.input.Key(std::string_view(&key, 1));
}

void PushMouse(const MouseEvent& event) {
  if (!graph::Open(graph::Call::kSetting)) return;
  auto& s = State();
  if (event.kind < MousePress || event.kind > MouseWheelDown) return graph::Fail(GrError);
  s.input.Mouse(graph::PointerEvent{event.kind, event.button, event.x, event.y});
}
