// What the user does, on its way to the program: keys as ReadKey returns
// them, the keys held down, the mouse's events and state, and the close of
// the window. Whatever shows the pages fills it (a desktop's window thread,
// a browser page's event handlers; offscreen, the program through PushKey),
// and the drawing thread reads it. It has a lock of its own, held only for
// one push or one read, and a condition the drawing thread waits on.
//
// It also knows whether graphics are open, for the calls that read it or
// wait (the public input calls): those are the ones a thread may be in while another
// closes graphics, so they ask here, under the lock, and never look at the
// rest of the state while graphics are closed.
#pragma once

#include <bitset>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <thread>

#include "backend/sleep.h"

namespace graph {

// A mouse event as GetMouseEvent returns it: kind 1 press, 2 release, 3
// wheel up, 4 wheel down; the button (1 left, 2 right, 4 middle; 0 for the
// wheel) and where, in page pixels.
struct PointerEvent {
  uint16_t kind = 0, button = 0;
  int16_t x = 0, y = 0;
};
inline constexpr uint16_t kPress = 1, kRelease = 2, kWheelUp = 3, kWheelDown = 4;
inline constexpr uint16_t kLeftButton = 1, kRightButton = 2, kMiddleButton = 4;

// Where the pointer last was over the window (page pixels) and the buttons held.
struct PointerState {
  int16_t x = 0, y = 0;
  uint16_t buttons = 0;
};

class InputQueue {
 public:
  // Key bytes queued at most: 256 keys of two bytes. Mouse events likewise.
  static constexpr size_t kKeyBytes = 512;
  static constexpr size_t kPointerEvents = 256;

  InputQueue() = default;
  InputQueue(const InputQueue&) = delete;
  InputQueue& operator=(const InputQueue&) = delete;

  // From any thread. A key as ReadKey returns it, one byte or '\0' and a
  // code: queued whole, or dropped whole when there is no room for it. Once
  // a key is dropped, later ones are dropped too until the program has read
  // a byte, so that none overtakes it.
  void Key(std::string_view bytes);
  // The key with PC scan code `scan` went down or up; all keys up (the
  // window lost the focus, and with it the keys' releases).
  void Held(uint8_t scan, bool down);
  void ReleaseAll();
  // The pointer moved to (x, y).
  void Move(int16_t x, int16_t y);
  // A press, release or wheel step: queued (dropped when full), and the
  // state moves to where it happened, a press's button held, a release's let go.
  void Mouse(const PointerEvent& event);
  // The user closed the window: a ReadKey waiting wakes.
  void Close();
  // The window is hidden: until a new one shows, nothing can be typed, and
  // keys read as without a window (Esc at once).
  void Hide();
  // A new window in place of the last: the keys held in the last one are let
  // go and it shows. After the user closed the last one it is a new start:
  // nothing queued, not closed.
  void NewWindow();
  // As new: nothing queued or held, not closed (a new window).
  void Reset();

  // On the drawing thread.
  // A key byte from the program (PushKey): '\0' waits for the code that
  // follows it, and the two are queued as one key.
  void Push(char byte);
  // Whether ReadKey would return at once: a key is queued, or the window is
  // closed or hidden, or graphics closed.
  bool KeyWaiting() const;
  // The next key byte; Esc (27) once the window is closed or while it is
  // hidden (the second byte of a key already half read excepted), once
  // graphics closed, or when nothing is queued.
  char TakeKey();
  bool Down(uint8_t scan) const;
  PointerState Pointer() const;
  // The oldest mouse event, if any.
  bool TakeMouse(PointerEvent& event);
  bool Closed() const;

  // Waits on the calling thread, without using the processor: until a key
  // waits or the window closes when `for_key`, and in any case until
  // `until`, which it never returns before when not `for_key` unless the
  // window is closed (Close), at once if it is already, or graphics close on
  // another thread meanwhile (End).
  void Wait(Clock::time_point until, bool for_key);

  // Graphics open and close, and the calls that read the input or wait in
  // between. Open: graphics are open, their back end in place. Enter and
  // Leave: such a call begins and ends on the calling thread; Enter is false
  // (and needs no Leave) while graphics are closed. End: graphics close, on
  // any thread; a wait in progress ends (a key read gives Esc), and End
  // returns once every call that entered has left.
  void Open();
  bool Enter();
  void Leave();
  void End();
  // Whether `thread` was the last to read the input or wait before End was
  // called on another thread: it sees the window closed until graphics open
  // again.
  bool ClosedUnder(std::thread::id thread) const;

 private:
  bool KeyWaitingLocked() const { return key_count_ > 0 || closed_ || hidden_ || ended_; }
  // Queues a whole key, or drops it (and those after it, until a read).
  bool QueueLocked(std::string_view bytes);

  mutable std::mutex lock_;
  std::condition_variable key_or_close_;
  char keys_[kKeyBytes] = {};
  size_t key_first_ = 0, key_count_ = 0;
  bool second_half_ = false;  // the next byte completes a key begun with '\0'
  bool dropping_ = false;     // a key was dropped, and nothing read since
  bool pushed_lead_ = false;  // PushKey gave '\0' and its code is to come
  PointerEvent mouse_[kPointerEvents] = {};
  size_t mouse_first_ = 0, mouse_count_ = 0;
  std::bitset<256> held_;
  PointerState pointer_;
  bool closed_ = false;
  bool hidden_ = false;
  bool open_ = false;             // graphics are open
  bool ended_ = false;            // End came after the last Open or Reset: every wait ends
  size_t inside_ = 0;             // calls between Enter and Leave
  std::thread::id reader_;        // the thread of the last Enter
  std::thread::id closed_under_;  // the reader when another thread called End
};

}  // namespace graph
