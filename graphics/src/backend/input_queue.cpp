/*
 * Carries keys and mouse input to the reading thread and guards the closing of graphics, all under
 * one mutex and one condition. Key bytes and mouse events sit in two rings, each a first index and
 * a count. Reading calls are counted between Enter and Leave; End raises a flag that wakes every
 * wait, then blocks until that count is zero. Changes that can end a wait are made under the lock
 * and followed by a notify.
 */
#include "backend/input_queue.h"

namespace graph {

namespace {

constexpr char kEsc = 27;

// A sleep waits on the queue's condition, so that graphics closing on
// another thread end it, but for its last stretch, which is slept by
// SleepUntil to the system's finest resolution (a condition's timed wait
// may be a timer tick late on Windows).
constexpr auto kPreciseStretch = std::chrono::milliseconds(20);

}  // namespace

// The caller holds lock_, and notifies only when this returns true.
bool InputQueue::QueueLocked(std::string_view bytes) {
  if (bytes.empty() || dropping_) return false;
  if (key_count_ + bytes.size() > kKeyBytes) {
    // With 511 bytes queued a two-byte key is dropped; a one-byte key after it would fit, but is
    // refused too until TakeKey clears the flag.
    dropping_ = true;
    return false;
  }
  for (const char b : bytes) keys_[(key_first_ + key_count_++) % kKeyBytes] = b;
  return true;
}

void InputQueue::Key(std::string_view bytes) {
  {
    std::lock_guard lock(lock_);
    if (!QueueLocked(bytes)) return;
  }
  key_or_close_.notify_all();
}

void InputQueue::Push(char byte) {
  {
    std::lock_guard lock(lock_);
    // The lead byte is kept out of the ring, so no reader can see half a key. A second '\0' in a
    // row is taken as the code: the key 0, 0.
    if (!pushed_lead_ && byte == '\0') {
      pushed_lead_ = true;
      return;
    }
    const char key[2] = {'\0', byte};
    const bool queued = pushed_lead_ ? QueueLocked(std::string_view(key, 2))
                                     : QueueLocked(std::string_view(&byte, 1));
    pushed_lead_ = false;
    if (!queued) return;
  }
  key_or_close_.notify_all();
}

void InputQueue::Held(uint8_t scan, bool down) {
  std::lock_guard lock(lock_);
  held_[scan] = down;
}

void InputQueue::ReleaseAll() {
  std::lock_guard lock(lock_);
  held_.reset();
}

void InputQueue::Move(int16_t x, int16_t y) {
  std::lock_guard lock(lock_);
  pointer_.x = x;
  pointer_.y = y;
}

void InputQueue::Mouse(const PointerEvent& event) {
  std::lock_guard lock(lock_);
  pointer_.x = event.x;
  pointer_.y = event.y;
  if (event.kind == kPress) pointer_.buttons |= event.button;
  if (event.kind == kRelease) pointer_.buttons &= static_cast<uint16_t>(~event.button);
  if (mouse_count_ == kPointerEvents) return;
  mouse_[(mouse_first_ + mouse_count_++) % kPointerEvents] = event;
}

void InputQueue::Close() {
  {
    std::lock_guard lock(lock_);
    closed_ = true;
    held_.reset();
    pointer_.buttons = 0;
  }
  key_or_close_.notify_all();
}

void InputQueue::Hide() {
  {
    std::lock_guard lock(lock_);
    hidden_ = true;
    held_.reset();
    pointer_.buttons = 0;
  }
  key_or_close_.notify_all();
}

void InputQueue::NewWindow() {
  std::lock_guard lock(lock_);
  // Input queued before a mere Hide survives into the new window; only a close discards it.
  if (closed_) {
    key_first_ = key_count_ = mouse_first_ = mouse_count_ = 0;
    second_half_ = dropping_ = pushed_lead_ = closed_ = false;
    pointer_ = PointerState{};
  }
  hidden_ = false;
  held_.reset();
  pointer_.buttons = 0;
}

void InputQueue::Reset() {
  std::lock_guard lock(lock_);
  key_first_ = key_count_ = mouse_first_ = mouse_count_ = 0;
  // open_, inside_ and the thread ids stay: they follow the calls in progress, not the input.
  second_half_ = dropping_ = pushed_lead_ = closed_ = hidden_ = ended_ = false;
  held_.reset();
  pointer_ = PointerState{};
}

bool InputQueue::KeyWaiting() const {
  std::lock_guard lock(lock_);
  return KeyWaitingLocked();
}

char InputQueue::TakeKey() {
  std::lock_guard lock(lock_);
  const bool completes = second_half_;
  second_half_ = false;
  // Once ended, even a half-read key gives Esc; closed or hidden still lets its second byte
  // through.
  if (key_count_ == 0 || ended_ || ((closed_ || hidden_) && !completes)) return kEsc;
  const char b = keys_[key_first_];
  key_first_ = (key_first_ + 1) % kKeyBytes;
  --key_count_;
  second_half_ = !completes && b == '\0';
  dropping_ = false;  // room was made: keys typed from now on are queued again
  return b;
}

bool InputQueue::Down(uint8_t scan) const {
  std::lock_guard lock(lock_);
  return held_[scan];
}

PointerState InputQueue::Pointer() const {
  std::lock_guard lock(lock_);
  return pointer_;
}

bool InputQueue::TakeMouse(PointerEvent& event) {
  std::lock_guard lock(lock_);
  if (mouse_count_ == 0) return false;
  event = mouse_[mouse_first_];
  mouse_first_ = (mouse_first_ + 1) % kPointerEvents;
  --mouse_count_;
  return true;
}

bool InputQueue::Closed() const {
  std::lock_guard lock(lock_);
  return closed_;
}

void InputQueue::Wait(Clock::time_point until, bool for_key) {
  std::unique_lock lock(lock_);
  if (for_key) {
    if (until == Clock::time_point::max())
      key_or_close_.wait(lock, [this] { return KeyWaitingLocked(); });
    else
      key_or_close_.wait_until(lock, until, [this] { return KeyWaitingLocked(); });
    return;
  }
  // A 100 ms wait spends about 80 ms here and the rest in SleepUntil. With under 20 ms left, the
  // condition is tested and times out at once. Hiding the window does not cut a sleep short.
  if (key_or_close_.wait_until(lock, until - kPreciseStretch, [this] { return ended_ || closed_; }))
    return;
  // Released so that input can still be queued during the last stretch.
  lock.unlock();
  SleepUntil(until);
}

void InputQueue::Open() {
  std::lock_guard lock(lock_);
  open_ = true;
  ended_ = false;
  // An empty id stands for no thread, so nobody counts as closed under after a new start.
  reader_ = closed_under_ = std::thread::id();
}

bool InputQueue::Enter() {
  std::lock_guard lock(lock_);
  if (!open_) return false;
  // Counted under the same lock as the open_ test, so End cannot slip in between and miss this
  // call.
  ++inside_;
  reader_ = std::this_thread::get_id();
  return true;
}

void InputQueue::Leave() {
  {
    std::lock_guard lock(lock_);
    --inside_;
  }
  // End may be waiting for the count to reach zero.
  key_or_close_.notify_all();
}

void InputQueue::End() {
  std::unique_lock lock(lock_);
  // Closing on the reader's own thread records nothing, and a repeated End keeps the first record,
  // since open_ is false by then.
  if (open_ && reader_ != std::thread::id() && reader_ != std::this_thread::get_id())
    closed_under_ = reader_;
  open_ = false;
  ended_ = true;
  key_or_close_.notify_all();
  // The wait gives up the lock, which the calls inside need to Leave. The calling thread must not
  // be between Enter and Leave itself, or the count never reaches zero.
  key_or_close_.wait(lock, [this] { return inside_ == 0; });
}

bool InputQueue::ClosedUnder(std::thread::id thread) const {
  std::lock_guard lock(lock_);
  return !open_ && thread == closed_under_ && thread != std::thread::id();
}

}  // namespace graph
