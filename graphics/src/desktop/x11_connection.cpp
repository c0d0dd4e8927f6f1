#include "desktop/x11_connection.h"

#include <atomic>
#include <cstddef>
#include <mutex>

namespace graph::desktop {

// Xlib's I/O error handler is one for the whole process and gets no
// context: while a watch lives, ours is installed, and it hands every
// connection it does not watch to the handler found before it (by default,
// one that says so on standard error and ends the process). A watched
// connection's loss is told to the exit handler Xlib keeps for that
// connection, which Xlib calls next: ours notes it and returns, and Xlib then
// ends the call that met the loss instead of the process. The handler found
// before is put back as the last watch ends, unless the program has set
// one of its own meanwhile, which is then left in place.
struct WatchedConnection {
  std::atomic<Display*> display{nullptr};
  std::atomic<bool> lost{false};
};

namespace {

// A window system's connection and another or two: a few at most.
constexpr size_t kSlots = 4;
WatchedConnection slots[kSlots];

std::mutex watches_lock;  // watches begin and end under it
size_t watches = 0;       // guarded by watches_lock
std::atomic<XIOErrorHandler> handler_before{nullptr};

WatchedConnection* Find(Display* display) {
  for (size_t i = 0; i < kSlots; ++i)
    if (slots[i].display.load() == display) return &slots[i];
  return nullptr;
}

int ConnectionBroken(Display* display) {
  if (Find(display) != nullptr) return 0;  // ours: its exit handler is next
  const XIOErrorHandler other = handler_before.load();
  return other != nullptr ? other(display) : 0;
}

void NoteLoss(Display*, void* slot) {
  static_cast<WatchedConnection*>(slot)->lost.store(true);
}

}  // namespace

ConnectionWatch::ConnectionWatch(Display* display) {
  std::lock_guard lock(watches_lock);
  for (size_t i = 0; i < kSlots && slot_ == nullptr; ++i)
    if (slots[i].display.load() == nullptr) slot_ = &slots[i];
  if (slot_ == nullptr) return;  // left to Xlib's own handling
  slot_->lost.store(false);
  slot_->display.store(display);
  XSetIOErrorExitHandler(display, NoteLoss, slot_);
  if (watches++ == 0) handler_before.store(XSetIOErrorHandler(ConnectionBroken));
}

ConnectionWatch::~ConnectionWatch() {
  if (slot_ == nullptr) return;
  std::lock_guard lock(watches_lock);
  slot_->display.store(nullptr);
  if (--watches > 0) return;
  const XIOErrorHandler current = XSetIOErrorHandler(handler_before.load());
  if (current != ConnectionBroken) XSetIOErrorHandler(current);  // the program's own: kept
}

bool ConnectionWatch::Lost() const {
  return slot_ != nullptr && slot_->lost.load();
}

bool ConnectionLost(Display* display) {
  const WatchedConnection* slot = Find(display);
  return slot != nullptr && slot->lost.load();
}

}  // namespace graph::desktop
