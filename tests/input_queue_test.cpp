// The input queue between whatever shows the pages and the program: order,
// bounds, keys of two bytes, the close rule, the mouse, and the waits.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "backend/input.h"

namespace {

using graph::Clock;
using graph::InputQueue;
using graph::PointerEvent;
using namespace std::chrono_literals;

std::string TakeAll(InputQueue& q) {
  std::string out;
  while (q.KeyWaiting() && !q.Closed()) out += q.TakeKey();
  return out;
}

TEST(InputQueue, KeysComeInOrderAndTwoByteKeysStayWhole) {
  InputQueue q;
  EXPECT_FALSE(q.KeyWaiting());
  EXPECT_EQ(q.TakeKey(), 27);  // nothing queued: Esc at once
  q.Key("a");
  q.Key(std::string_view("\0H", 2));  // Up
  q.Key("\r");
  EXPECT_EQ(TakeAll(q), std::string("a\0H\r", 4));
}

TEST(InputQueue, AFullQueueDropsTheNewestKeyWholeAndNeverAnOlderOne) {
  InputQueue q;
  for (size_t i = 0; i < InputQueue::kKeyBytes - 1; ++i) q.Key(std::string(1, char('a' + i % 26)));
  q.Key(std::string_view("\0;", 2));  // one byte free: F1 would be half a key
  q.Key("z");                         // fits
  q.Key("y");                         // full
  const std::string all = TakeAll(q);
  ASSERT_EQ(all.size(), InputQueue::kKeyBytes);
  EXPECT_EQ(all[0], 'a');
  EXPECT_EQ(all.back(), 'z');
  EXPECT_EQ(all.find('\0'), std::string::npos);
}

TEST(InputQueue, OnceClosedEveryReadIsEscButTheSecondHalfOfAKeyBegun) {
  InputQueue q;
  q.Key(std::string_view("\0K", 2));
  q.Key("x");
  EXPECT_EQ(q.TakeKey(), '\0');
  q.Close();
  EXPECT_TRUE(q.KeyWaiting());
  EXPECT_EQ(q.TakeKey(), 'K');  // the key read half stays whole
  for (int i = 0; i < 3; ++i) EXPECT_EQ(q.TakeKey(), 27);
  EXPECT_TRUE(q.KeyWaiting());
  q.Reset();
  EXPECT_FALSE(q.Closed());
  EXPECT_FALSE(q.KeyWaiting());
}

TEST(InputQueue, TheMouseStateFollowsItsEventsAndMovesAreNotQueued) {
  InputQueue q;
  q.Move(5, 6);
  PointerEvent e;
  EXPECT_FALSE(q.TakeMouse(e));
  q.Mouse({graph::kPress, 1, 10, 20});
  q.Mouse({graph::kPress, 2, 11, 21});
  EXPECT_EQ(q.Pointer().buttons, 3);
  q.Mouse({graph::kRelease, 1, 12, 22});
  q.Mouse({graph::kWheelUp, 0, 13, 23});
  const graph::PointerState s = q.Pointer();
  EXPECT_TRUE(s.x == 13 && s.y == 23 && s.buttons == 2);
  const PointerEvent expected[] = {
      {graph::kPress, 1, 10, 20},
      {graph::kPress, 2, 11, 21},
      {graph::kRelease, 1, 12, 22},
      {graph::kWheelUp, 0, 13, 23},
  };
  for (const PointerEvent& want : expected) {
    ASSERT_TRUE(q.TakeMouse(e));
    EXPECT_TRUE(e.kind == want.kind && e.button == want.button && e.x == want.x && e.y == want.y);
  }
  EXPECT_FALSE(q.TakeMouse(e));
  for (size_t i = 0; i < InputQueue::kPointerEvents + 5; ++i)
    q.Mouse({graph::kWheelDown, 0, static_cast<int16_t>(i), 0});
  size_t n = 0;
  while (q.TakeMouse(e)) EXPECT_EQ(e.x, static_cast<int16_t>(n++));  // the oldest kept
  EXPECT_EQ(n, InputQueue::kPointerEvents);
}

TEST(InputQueue, HeldKeysAndTheirLossWithTheFocus) {
  InputQueue q;
  q.Held(72, true);
  q.Held(30, true);
  q.Held(30, false);
  EXPECT_TRUE(q.Down(72));
  EXPECT_FALSE(q.Down(30));
  q.ReleaseAll();
  EXPECT_FALSE(q.Down(72));
}

// A key or the close from another thread ends the wait for a key; a sleep
// never ends early.
TEST(InputQueue, WaitsEndOnAKeyOnTheCloseAndNeverBeforeTheirTime) {
  for (const bool close : {false, true}) {
    InputQueue q;
    std::thread typist([&] {
      std::this_thread::sleep_for(20ms);
      if (close)
        q.Close();
      else
        q.Key("k");
    });
    q.Wait(Clock::time_point::max(), true);
    EXPECT_EQ(q.TakeKey(), close ? 27 : 'k');
    typist.join();
  }
  InputQueue q;
  for (const auto ms : {0ms, 1ms, 7ms}) {
    const auto until = Clock::now() + ms;
    q.Wait(until, false);
    EXPECT_GE(Clock::now(), until);
    q.Wait(Clock::now() + ms, true);  // nothing typed: the time passes
  }
}

}  // namespace
