// The drawing workloads of the window benchmarks, on the page's canvas and in
// memory of the same size, in one run: each workload timed from its first
// call until what it drew is on show (Shown below), rounds interleaved,
// canvas and memory in turn. The least of the rounds goes to the page's
// window.workloads as {name: [canvas ms, memory ms]}; run.py reads it.
//   workloads.html?ROUNDS
#include <emscripten.h>
#include <graph/graph.h>
#include <graph/offscreen.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <limits>

// clang-format off
EM_JS(void, report_size, (int w, int h), { window.workloads = {size: [w, h]}; });
EM_JS(void, report, (const char* name, double canvas, double memory), {
  window.workloads[UTF8ToString(name)] = [canvas, memory];
});
// As short a step out to the page as it has (the library's own in Delay).
EM_ASYNC_JS(void, page_step, (), {
  await new Promise(function(resume) {
    var channel = new MessageChannel();
    channel.port1.onmessage = function() { resume(); };
    channel.port2.postMessage(null);
  });
});
// clang-format on

namespace {

bool on_canvas = false;

// Until what was drawn is on show: on the canvas Delay(1), which puts what
// changed and lets the page run in its shortest steps for the millisecond;
// in memory the same steps for as long.
void Shown() {
  if (on_canvas) return Delay(1);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
  while (std::chrono::steady_clock::now() < until) page_step();
}

// The same pseudo-random numbers in every round and both places.
struct Random {
  uint32_t state = 12345;
  int Below(int n) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<uint32_t>(n));
  }
};

int16_t I(int v) {
  return static_cast<int16_t>(v);
}

void PutPixels(int w, int h) {
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) PutPixel(I(x), I(y), static_cast<uint16_t>((x ^ y) & 15));
}

void RandomLines(int w, int h) {
  Random r;
  for (int i = 0; i < 20000; ++i) {
    SetColor(static_cast<uint16_t>(1 + i % 15));
    Line(I(r.Below(w)), I(r.Below(h)), I(r.Below(w)), I(r.Below(h)));
  }
}

void ShortLines(int w, int h) {
  Random r;
  for (int i = 0; i < 20000; ++i) {
    const int x = r.Below(w - 20), y = r.Below(h - 20);
    SetColor(static_cast<uint16_t>(1 + i % 15));
    Line(I(x), I(y), I(x + r.Below(20)), I(y + r.Below(20)));
  }
}

void Bars(int w, int h) {
  Random r;
  for (int i = 0; i < 20000; ++i) {
    const int x = r.Below(w - 10), y = r.Below(h - 10);
    SetFillStyle(SolidFill, static_cast<uint16_t>(1 + i % 15));
    Bar(I(x), I(y), I(x + 9), I(y + 9));
  }
}

void Circles(int w, int h) {
  Random r;
  for (int i = 0; i < 5000; ++i) {
    SetColor(static_cast<uint16_t>(1 + i % 15));
    Circle(I(20 + r.Below(w - 40)), I(20 + r.Below(h - 40)), 20);
  }
}

void Texts(int w, int h) {
  Random r;
  for (int i = 0; i < 5000; ++i) {
    SetColor(static_cast<uint16_t>(1 + i % 15));
    OutTextXY(I(r.Below(w - 160)), I(r.Below(h - 8)), "Twenty characters...");
  }
}

void Frames(int w, int h) {
  Random r;
  uint16_t page = 1;
  for (int frame = 0; frame < 100; ++frame) {
    SetActivePage(page);
    ClearDevice();
    for (int i = 0; i < 100; ++i) {
      SetColor(static_cast<uint16_t>(1 + i % 15));
      Circle(I(20 + r.Below(w - 40)), I(20 + r.Below(h - 40)), 20);
    }
    SetVisualPage(page);
    page = static_cast<uint16_t>(1 - page);
  }
}

struct Workload {
  const char* name;
  void (*run)(int w, int h);
};
constexpr Workload kWorkloads[] = {
    {"PutPixel on every pixel", PutPixels},
    {"20000 random Lines", RandomLines},
    {"20000 short Lines", ShortLines},
    {"20000 10x10 Bars", Bars},
    {"5000 Circles r=20", Circles},
    {"5000 OutTextXY, 20 characters", Texts},
    {"100 frames: ClearDevice, 100 circles, flip", Frames},
};
constexpr int kCount = sizeof(kWorkloads) / sizeof(kWorkloads[0]);

// Opens the page's mode (driver Detect) or memory of `w` x `h`, ready.
bool Open(bool canvas, int w, int h) {
  int16_t driver = canvas ? Detect : MemoryDriver;
  int16_t mode = canvas ? 0 : MemoryMode(I(w), I(h));
  InitGraph(driver, mode, "");
  if (GraphResult() != GrOk) return false;
  on_canvas = canvas;
  // The canvas's first put makes its store: not a cost of any workload.
  Bar(0, 0, 10, 10);
  Shown();
  return true;
}

// One round of every workload; adds its times to `least`.
void Round(bool canvas, int w, int h, double least[]) {
  if (!Open(canvas, w, h)) std::exit(1);
  for (int i = 0; i < kCount; ++i) {
    SetActivePage(0);
    SetVisualPage(0);
    ClearDevice();
    Shown();
    emscripten_sleep(50);  // the page painted, its work not the workload's
    const auto start = std::chrono::steady_clock::now();
    kWorkloads[i].run(w, h);
    Shown();
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    least[i] = std::min(least[i], ms);
  }
  CloseGraph();
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  int16_t driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  if (GraphResult() != GrOk) return 1;
  const int w = GetMaxX() + 1, h = GetMaxY() + 1;
  CloseGraph();

  double canvas[kCount], memory[kCount];
  std::fill_n(canvas, kCount, std::numeric_limits<double>::infinity());
  std::fill_n(memory, kCount, std::numeric_limits<double>::infinity());
  for (int r = 0; r < rounds; ++r) {
    const bool canvas_first = r % 2 == 0;
    Round(canvas_first, w, h, canvas_first ? canvas : memory);
    Round(!canvas_first, w, h, canvas_first ? memory : canvas);
  }
  report_size(w, h);
  for (int i = 0; i < kCount; ++i) report(kWorkloads[i].name, canvas[i], memory[i]);
  return 0;
}
