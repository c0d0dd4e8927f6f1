// The window benchmark's program: the same drawing workloads in the
// library's window and in memory of the same size (bench/workloads/run.py
// runs both, interleaved, and prints the window's time over memory's).
//   workloads window               in a maximized window; prints its size first
//   workloads memory WIDTH HEIGHT  offscreen, WIDTH x HEIGHT
// Prints "size W H", then one line "NAME SECONDS CPU" a workload: its wall
// time and the processor time of the whole process meanwhile (the window's
// thread included), which a machine shared with other work leaves
// comparable where wall time is not. In memory it
// also times PutPixel and GetPixel over the whole page against their floors,
// a call, not inlined, that checks the point and stores the byte
// ("putpixel-floor") or reads it ("getpixel-floor"), round by round,
// interleaved, kPixelRounds times: a line each.
//   workloads pixel WIDTH HEIGHT   only those rounds, offscreen
#include <graph/graph.h>
#include <graph/offscreen.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <time.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

// The processor time the process has used so far, in seconds.
double ProcessSeconds() {
#ifdef _WIN32
  FILETIME created, ended, kernel, user;
  GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
  const auto seconds = [](const FILETIME& t) {
    return static_cast<double>((static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime) *
           1e-7;
  };
  return seconds(kernel) + seconds(user);
#else
  timespec now;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
#endif
}

int width = 0, height = 0;

template <typename Work>
void Time(const char* name, Work&& work) {
  const auto start = Clock::now();
  const double cpu = ProcessSeconds();
  work();
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("%s %.6f %.6f\n", name, seconds, ProcessSeconds() - cpu);
  std::fflush(stdout);
}

// The floor's store: what a PutPixel must do at least.
struct Page {
  uint8_t* pixels;
  int w, h;
};
[[gnu::noinline]] void StorePixel(Page& page, int x, int y, uint8_t c) {
  if (x >= 0 && y >= 0 && x < page.w && y < page.h) page.pixels[y * page.w + x] = c;
}
// And what a GetPixel must do at least.
[[gnu::noinline]] uint8_t LoadPixel(const Page& page, int x, int y) {
  if (x >= 0 && y >= 0 && x < page.w && y < page.h) return page.pixels[y * page.w + x];
  return 0;
}

constexpr int kPixelRounds = 5;

// The pixel calls over the whole page against their floors, interleaved.
void PixelRounds() {
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height);
  Page page{pixels.data(), width, height};
  unsigned sum = 0;
  for (int round = 0; round < kPixelRounds; ++round) {
    Time("putpixel", [&] {
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint16_t>(x ^ y));
    });
    Time("putpixel-floor", [&] {
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) StorePixel(page, x, y, static_cast<uint8_t>(x ^ y));
    });
    Time("getpixel", [&] {
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          sum += GetPixel(static_cast<int16_t>(x), static_cast<int16_t>(y));
    });
    Time("getpixel-floor", [&] {
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) sum += LoadPixel(page, x, y);
    });
  }
  std::printf("# %u\n", sum);
}

int16_t At(std::mt19937& random, int limit) {
  return static_cast<int16_t>(std::uniform_int_distribution<int>(0, limit - 1)(random));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const bool window = std::strcmp(argv[1], "window") == 0;
  const bool pixel_only = std::strcmp(argv[1], "pixel") == 0;
  int16_t driver = Detect, mode = 0;
  if (!window) {
    if (argc < 4) return 2;
    driver = MemoryDriver;
    mode = MemoryMode(static_cast<int16_t>(std::atoi(argv[2])),
                      static_cast<int16_t>(std::atoi(argv[3])));
  }
  InitGraph(driver, mode, "");
  if (GraphResult() != GrOk) return 1;
  width = GetMaxX() + 1;
  height = GetMaxY() + 1;
  std::printf("size %d %d\n", width, height);
  std::mt19937 random(1);

  if (window) {
    Time("putpixel", [&] {
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint16_t>(x ^ y));
    });
  } else {
    PixelRounds();
    if (pixel_only) {
      CloseGraph();
      return 0;
    }
  }
  Time("lines", [&] {
    for (int i = 0; i < 20000; ++i) {
      SetColor(static_cast<uint16_t>(1 + i % 15));
      Line(At(random, width), At(random, height), At(random, width), At(random, height));
    }
  });
  Time("short-lines", [&] {
    for (int i = 0; i < 20000; ++i) {
      const int16_t x = At(random, width - 20), y = At(random, height - 20);
      SetColor(static_cast<uint16_t>(1 + i % 15));
      Line(x, y, static_cast<int16_t>(x + At(random, 20)),
           static_cast<int16_t>(y + At(random, 20)));
    }
  });
  Time("bars", [&] {
    for (int i = 0; i < 20000; ++i) {
      const int16_t x = At(random, width - 10), y = At(random, height - 10);
      SetFillStyle(SolidFill, static_cast<uint16_t>(1 + i % 15));
      Bar(x, y, static_cast<int16_t>(x + 9), static_cast<int16_t>(y + 9));
    }
  });
  Time("circles", [&] {
    for (int i = 0; i < 5000; ++i) {
      SetColor(static_cast<uint16_t>(1 + i % 15));
      Circle(At(random, width), At(random, height), 20);
    }
  });
  Time("text", [&] {
    for (int i = 0; i < 5000; ++i) {
      SetColor(static_cast<uint16_t>(1 + i % 15));
      OutTextXY(At(random, width), At(random, height), "Twenty characters...");
    }
  });
  Time("frames", [&] {
    for (int f = 0; f < 100; ++f) {
      const uint16_t hidden = static_cast<uint16_t>((f + 1) % 2);
      SetActivePage(hidden);
      ClearDevice();
      for (int i = 0; i < 100; ++i) {
        SetColor(static_cast<uint16_t>(1 + i % 15));
        Circle(At(random, width), At(random, height), 30);
      }
      SetVisualPage(hidden);
    }
  });
  CloseGraph();
  return 0;
}
