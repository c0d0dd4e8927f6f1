// The input queue between whatever shows the pages and the program: order,
// bounds, keys of two bytes, the close rule, the mouse, and the waits.
#include "backend/input_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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

// What a full queue keeps: a key whole or not at all, and after a key is
// dropped none that comes later until the program has read; PushKey's '\0'
// and code are one key. Each case fills the queue with `filled` one-byte keys
// (through Push when `pushed`), takes its steps (k: a key, p: pushes, r: one
// read) and then reads everything.
TEST(InputQueue, AFullQueueDropsTheNewestKeyWholeAndNeverAnOlderOne) {
  using namespace std::string_view_literals;
  struct Step {
    char op;
    std::string_view bytes;
  };
  struct Case {
    const char* what;
    size_t filled;
    bool pushed;
    std::vector<Step> steps;
    std::string_view after;  // read after what is left of the fill
  };
  constexpr size_t kFull = InputQueue::kKeyBytes;
  const Case cases[] = {
      {"F1 and Up find one byte free, a later key none",
       kFull - 1,
       false,
       {{'k', "\0;"sv}, {'k', "\0H"sv}, {'k', "b"}},
       ""},
      {"a key that fits whole is kept, the next dropped",
       kFull - 2,
       false,
       {{'k', "\0;"sv}, {'k', "b"}},
       "\0;"sv},
      {"a read makes room again, for keys typed after it",
       kFull - 1,
       false,
       {{'k', "\0;"sv}, {'r', ""}, {'k', "b"}, {'k', "\0H"sv}, {'k', "c"}},
       "b"},
      {"a pushed '\\0' and code with one byte free",
       kFull - 1,
       true,
       {{'p', "\0;"sv}, {'p', "x"}},
       ""},
      {"a pushed '\\0' and code that fit", kFull - 2, true, {{'p', "\0;"sv}, {'p', "x"}}, "\0;"sv},
      {"a pushed '\\0' waits for its code",
       0,
       true,
       {{'p', "\0"sv}, {'k', "a"}, {'p', "K"}},
       "a\0K"sv},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputQueue q;
    std::string fill;
    for (size_t i = 0; i < c.filled; ++i) fill += static_cast<char>('a' + i % 26);
    for (const char b : fill) c.pushed ? q.Push(b) : q.Key(std::string_view(&b, 1));
    size_t read = 0;
    for (const Step& step : c.steps) {
      if (step.op == 'k') q.Key(step.bytes);
      if (step.op == 'p')
        for (const char b : step.bytes) q.Push(b);
      if (step.op == 'r') {
        EXPECT_EQ(q.TakeKey(), fill[read++]);
      }
    }
    const std::string all = TakeAll(q), kept = fill.substr(read);
    EXPECT_EQ(all.substr(0, kept.size()), kept);
    EXPECT_EQ(all.substr(std::min(kept.size(), all.size())), c.after);
    EXPECT_EQ(q.TakeKey(), 27);
  }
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

// A hidden window reads as none (Esc at once) until a new one shows; a new
// window lets go of the keys held in the last, and after a close starts anew.
TEST(InputQueue, AHiddenWindowReadsAsNoneAndANewWindowAfterACloseStartsAnew) {
  InputQueue q;
  q.Key("a");
  q.Held(30, true);
  q.Hide();
  EXPECT_TRUE(q.KeyWaiting());
  EXPECT_EQ(q.TakeKey(), 27);
  EXPECT_EQ(q.TakeKey(), 27);
  EXPECT_FALSE(q.Closed());
  EXPECT_FALSE(q.Down(30));
  q.Held(30, true);
  q.NewWindow();
  EXPECT_FALSE(q.Down(30));
  EXPECT_EQ(TakeAll(q), "a");  // typed before the hide: read once it shows again
  q.Key("b");
  q.Close();
  EXPECT_EQ(q.TakeKey(), 27);
  q.NewWindow();
  EXPECT_FALSE(q.Closed());
  EXPECT_FALSE(q.KeyWaiting());  // what the closed window left is gone
  q.Key("c");
  EXPECT_EQ(TakeAll(q), "c");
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

// A sleep (Delay's) ends as the window closes, and at once once it is
// closed: a program ends promptly whatever it waits for.
TEST(InputQueue, ASleepEndsAtTheCloseAndAtOnceAfterIt) {
  InputQueue q;
  std::thread user([&] {
    std::this_thread::sleep_for(30ms);
    q.Close();
  });
  const auto start = Clock::now();
  q.Wait(start + 10s, false);
  EXPECT_LT(Clock::now() - start, 5s);
  user.join();
  const auto again = Clock::now();
  q.Wait(again + 10s, false);
  EXPECT_LT(Clock::now() - again, 1s);
}

}  // namespace
