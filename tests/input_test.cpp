// Interactive programs offscreen: which bytes a key gives, the queue through
// the public calls, the mouse, the close rule (a back end whose user closes
// the window), and the calls without graphics.
#include <graph/graph.h>
#include <graph/offscreen.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "api/state.h"
#include "backend/keys.h"
#include "offscreen.h"
#include "recording_backend.h"

namespace {

using graph::KeyStroke;
using graph::Translate;
namespace key = graph::key;

std::string Bytes(const KeyStroke& k) {
  return std::string(Translate(k).View());
}
std::string Ext(int code) {
  return std::string(1, '\0') + static_cast<char>(code);
}

TEST(KeyTranslation, TheTableOfKeysAndTheirCombinations) {
  struct Case {
    const char* what;
    KeyStroke stroke;
    std::string bytes;
  };
  const Case cases[] = {
      {"a", {0, U'a'}, "a"},
      {"Shift+a", {0, U'A', true}, "A"},
      {"Enter", {0, 13}, "\r"},
      {"Esc", {0, 27}, "\x1b"},
      {"Backspace", {0, 8}, "\b"},
      {"Tab", {0, 9}, "\t"},
      {"Shift+Tab", {0, 9, true}, Ext(15)},
      {"Ctrl+A", {0, U'a', false, true}, "\x01"},
      {"Ctrl+Z (applied by the system)", {0, 26, false, true}, "\x1a"},
      {"Alt+Q", {0, U'q', false, false, true}, Ext(16)},
      {"Alt+L", {0, U'L', true, false, true}, Ext(38)},
      {"Alt+M", {0, U'm', false, false, true}, Ext(50)},
      {"Alt+1", {0, U'1', false, false, true}, Ext(120)},
      {"Alt+0", {0, U'0', false, false, true}, Ext(129)},
      {"Ctrl+Alt+q (AltGr)", {0, U'@', false, true, true}, "@"},
      {"F1", {key::kF1}, Ext(59)},
      {"F10", {key::kF10}, Ext(68)},
      {"Shift+F1", {key::kF1, 0, true}, Ext(84)},
      {"Ctrl+F10", {key::kF10, 0, false, true}, Ext(103)},
      {"Alt+F5", {63, 0, false, false, true}, Ext(108)},
      {"F11", {key::kF11}, Ext(133)},
      {"Shift+F12", {key::kF12, 0, true}, Ext(136)},
      {"Ctrl+F11", {key::kF11, 0, false, true}, Ext(137)},
      {"Alt+F12", {key::kF12, 0, false, false, true}, Ext(140)},
      {"Up", {key::kUp}, Ext(72)},
      {"Shift+Up", {key::kUp, 0, true}, Ext(72)},
      {"Ctrl+Home", {key::kHome, 0, false, true}, Ext(119)},
      {"Ctrl+Up", {key::kUp, 0, false, true}, Ext(141)},
      {"Ctrl+PgUp", {key::kPageUp, 0, false, true}, Ext(132)},
      {"Ctrl+Left", {key::kLeft, 0, false, true}, Ext(115)},
      {"Ctrl+Right", {key::kRight, 0, false, true}, Ext(116)},
      {"Ctrl+End", {key::kEnd, 0, false, true}, Ext(117)},
      {"Ctrl+Down", {key::kDown, 0, false, true}, Ext(145)},
      {"Ctrl+PgDn", {key::kPageDown, 0, false, true}, Ext(118)},
      {"Ctrl+Ins", {key::kInsert, 0, false, true}, Ext(146)},
      {"Ctrl+Del", {key::kDelete, 0, false, true}, Ext(147)},
      {"e acute", {0, U'\u00e9'}, "\x82"},
      {"box drawing", {0, U'\u2554'}, "\xc9"},
      {"no-break space", {0, U'\u00a0'}, "\xff"},
      {"euro (not in the page)", {0, U'\u20ac'}, ""},
      {"nothing typed", {0, 0, false, true}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Bytes(c.stroke), c.bytes) << c.what;
}

TEST(KeyTranslation, ScanCodesOfLettersAndDigits) {
  const std::string rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  const int first[] = {16, 30, 44};
  for (int r = 0; r < 3; ++r)
    for (size_t i = 0; i < rows[r].size(); ++i)
      EXPECT_EQ(graph::ScanOfCharacter(static_cast<char32_t>(rows[r][i])), first[r] + int(i));
  EXPECT_EQ(graph::ScanOfCharacter(U'1'), 2);
  EXPECT_EQ(graph::ScanOfCharacter(U'0'), 11);
  EXPECT_EQ(graph::ScanOfCharacter(U'-'), 0);
}

class InputTest : public testing_support::OffscreenTest<64, 48> {};

TEST_F(InputTest, PushedKeysAreReadInOrderAndAnEmptyQueueGivesEscAtOnce) {
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(ReadKey(), 27);
  for (const char k : {'x', '\0', char(72), '\r'}) PushKey(k);
  EXPECT_TRUE(KeyPressed());
  for (const char k : {'x', '\0', char(72), '\r'}) EXPECT_EQ(ReadKey(), k);
  EXPECT_FALSE(KeyPressed());
  EXPECT_FALSE(WindowClosed());
  EXPECT_FALSE(KeyDown(1));
}

TEST_F(InputTest, MouseEventsAreQueuedAndTheStateFollowsThem) {
  MouseEvent e{};
  EXPECT_FALSE(GetMouseEvent(e));
  PushMouse({MousePress, LeftButton, 10, 12});
  PushMouse({MouseWheelDown, 0, 11, 13});
  MouseState s{};
  GetMouseState(s);
  EXPECT_TRUE(s.x == 11 && s.y == 13 && s.buttons == LeftButton);
  PushMouse({MouseRelease, LeftButton, 20, 22});
  GetMouseState(s);
  EXPECT_TRUE(s.x == 20 && s.y == 22 && s.buttons == 0);
  const uint16_t kinds[] = {MousePress, MouseWheelDown, MouseRelease};
  for (const uint16_t kind : kinds) {
    ASSERT_TRUE(GetMouseEvent(e));
    EXPECT_EQ(e.kind, kind);
  }
  EXPECT_FALSE(GetMouseEvent(e));
  PushMouse({7, 0, 1, 1});
  EXPECT_EQ(GraphResult(), GrError);
  EXPECT_FALSE(GetMouseEvent(e));
}

// A drag scripted offscreen: a press, moves with the button held (the
// move's own button is not looked at), a release; the moves change the
// state only, never the queue.
TEST_F(InputTest, PushedMovesScriptADrag) {
  PushMouse({MousePress, LeftButton, 1, 2});
  PushMouse({MouseMove, RightButton, 5, 6});
  MouseState s{};
  GetMouseState(s);
  EXPECT_TRUE(s.x == 5 && s.y == 6 && s.buttons == LeftButton);
  PushMouse({MouseMove, 0, 9, 9});
  PushMouse({MouseRelease, LeftButton, 9, 9});
  PushMouse({MouseMove, 0, 3, 4});
  EXPECT_EQ(GraphResult(), GrOk);
  GetMouseState(s);
  EXPECT_TRUE(s.x == 3 && s.y == 4 && s.buttons == 0);
  MouseEvent e{};
  for (const uint16_t kind : {MousePress, MouseRelease}) {
    ASSERT_TRUE(GetMouseEvent(e));
    EXPECT_EQ(e.kind, kind);
    EXPECT_TRUE(e.x == (kind == MousePress ? 1 : 9));
  }
  EXPECT_FALSE(GetMouseEvent(e));
}

// A window the user closes once the program waits in ReadKey for a key not typed.
class ClosedByTheUser final : public graph::Backend {
 public:
  void Present(const graph::Rect&) override {}
  void Flip() override {}
  void Recolour() override {}
  bool Resize(const graph::Mode&) override { return true; }
  void Wait(graph::InputQueue& input, graph::Clock::time_point until, bool for_key) override {
    if (for_key && until == graph::Clock::time_point::max() && !input.KeyWaiting()) input.Close();
    graph::Backend::Wait(input, until, for_key);
  }
};

TEST_F(InputTest, OnceTheWindowIsClosedReadKeyGivesEscEveryTime) {
  graph::State().backend = std::make_shared<ClosedByTheUser>();
  PushKey('a');
  EXPECT_EQ(ReadKey(), 'a');  // queued before the close
  EXPECT_FALSE(WindowClosed());
  EXPECT_EQ(ReadKey(), 27);  // the wait ends with the close
  EXPECT_TRUE(WindowClosed());
  PushKey('b');
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), 27);
  }
}

TEST_F(InputTest, DelayNeverReturnsEarly) {
  for (const uint16_t ms : {0, 1, 5}) {
    const auto start = std::chrono::steady_clock::now();
    Delay(ms);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(ms));
  }
}

TEST_F(InputTest, TheTitleAndThePointerGoToTheBackEnd) {
  testing_support::Told told;
  testing_support::RecordInto(told);
  SetWindowTitle("Caf\xc3\xa9");
  ShowMouse(false);
  EXPECT_EQ(GraphResult(), GrOk);
  EXPECT_EQ(told.title, "Caf\xc3\xa9");
  EXPECT_EQ(told.pointer_shown, 0);
}

// A window keys can be typed in: a wait for a key lasts until one comes or
// graphics close. It says when a wait begins, and touches itself as the wait
// ends, where being freed under the wait would show (ASan, TSan).
class TypedInto final : public graph::Backend {
 public:
  explicit TypedInto(std::atomic<bool>& waiting) : waiting_(waiting) {}
  void Present(const graph::Rect&) override {}
  void Flip() override {}
  void Recolour() override {}
  bool Resize(const graph::Mode&) override { return true; }
  void Wait(graph::InputQueue& input, graph::Clock::time_point until, bool for_key) override {
    waiting_.store(true);
    graph::Backend::Wait(input, until, for_key);
    ++waits_;
  }

 private:
  std::atomic<bool>& waiting_;
  int waits_ = 0;
};

// CloseGraph on another thread than the one waiting in ReadKey, in Delay or
// in a KeyPressed loop: the wait ends at once, the key read is Esc, and the
// waiting thread sees the window closed from then on (the closing one does
// not: it closed graphics itself).
TEST_F(InputTest, CloseGraphOnAnotherThreadEndsTheWaitInProgressWithEsc) {
  struct Waiter {
    const char* what;
    int (*wait)();  // the key read once the wait ended
  };
  const Waiter waiters[] = {
      {"ReadKey", [] { return int(ReadKey()); }},
      {"Delay",
       [] {
         Delay(60000);
         return int(ReadKey());
       }},
      {"a KeyPressed loop",
       [] {
         while (!KeyPressed()) {
         }
         return int(ReadKey());
       }},
  };
  for (const Waiter& w : waiters) {
    SCOPED_TRACE(w.what);
    testing_support::OpenOffscreen(64, 48);
    std::atomic<bool> waiting = false;
    graph::State().backend = std::make_shared<TypedInto>(waiting);
    int key = 0;
    bool closed = false, pressed = false;
    std::thread waiter([&] {
      key = w.wait();
      closed = WindowClosed();
      pressed = KeyPressed();
    });
    while (!waiting.load()) std::this_thread::yield();
    const auto start = std::chrono::steady_clock::now();
    CloseGraph();
    const auto took = std::chrono::steady_clock::now() - start;
    waiter.join();
    EXPECT_LT(took, std::chrono::seconds(10));
    EXPECT_EQ(key, 27);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(pressed);
    EXPECT_FALSE(KeyPressed());
    EXPECT_FALSE(WindowClosed());
  }
}

TEST(InputWithoutGraphics, NothingWaitsAndSettingsAreRefused) {
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(ReadKey(), 27);
  EXPECT_FALSE(KeyDown(1));
  EXPECT_FALSE(WindowClosed());
  MouseState s{1, 2, 3};
  GetMouseState(s);
  EXPECT_TRUE(s.x == 0 && s.y == 0 && s.buttons == 0);
  MouseEvent e{};
  EXPECT_FALSE(GetMouseEvent(e));
  PushKey('a');
  EXPECT_EQ(GraphResult(), GrNoInitGraph);
  PushMouse({MousePress, LeftButton, 0, 0});
  EXPECT_EQ(GraphResult(), GrNoInitGraph);
  SetWindowTitle("x");
  EXPECT_EQ(GraphResult(), GrNoInitGraph);
  ShowMouse(true);
  EXPECT_EQ(GraphResult(), GrNoInitGraph);
  Delay(1);  // time passes all the same
}

}  // namespace
