// Shapes drawn offscreen, each beside the floor it is measured against:
// - solid filled shapes of about 200x200, and flood fills, against a memset
//   of as many bytes as they paint;
// - a flood fill along a one-pixel corridor against the open area, per pixel;
// - outlines against SDL2_gfx drawing the same on a software renderer of the
//   same size (when the build found SDL2_gfx).
// Prints the ratios at the end; with --benchmark_repetitions they come from
// the medians. The flood fills check that they covered their whole region.
#include <benchmark/benchmark.h>
#include <graph/graph.h>
#include <graph/offscreen.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#ifdef GRAPH_BENCH_SDL2_GFX
#include <SDL.h>
#include <SDL2_gfxPrimitives.h>
#endif

namespace {

void Open(int width, int height) {
  int16_t driver = MemoryDriver,
          mode = MemoryMode(static_cast<int16_t>(width), static_cast<int16_t>(height));
  InitGraph(driver, mode, "");
  if (GraphResult() != GrOk) {
    std::fprintf(stderr, "cannot open a %dx%d surface\n", width, height);
    std::exit(1);
  }
}

int64_t Count(uint8_t colour) {
  const SurfaceView v = GetSurfaceView();
  int64_t n = 0;
  for (int64_t i = 0; i < int64_t{v.width} * v.height; ++i) n += v.pixels[i] == colour;
  return n;
}

int64_t Painted() {
  const SurfaceView v = GetSurfaceView();
  return int64_t{v.width} * v.height - Count(0);
}

// --- floors ----------------------------------------------------------------

void Memset(benchmark::State& state, int64_t bytes) {
  std::vector<uint8_t> buffer(static_cast<size_t>(bytes));
  uint8_t c = 0;
  for (auto _ : state) {
    std::memset(buffer.data(), ++c, buffer.size());
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = static_cast<double>(bytes);
}

// --- filled shapes -----------------------------------------------------------

constexpr int kFillPage = 400;
const PointType kHexagon[] = {{100, 200}, {150, 100}, {250, 100},
                              {300, 200}, {250, 300}, {150, 300}};

struct FilledShape {
  const char* name;
  void (*draw)();
};
const FilledShape kFilledShapes[] = {
    {"FillEllipse", [] { FillEllipse(200, 200, 100, 100); }},
    {"PieSlice", [] { PieSlice(200, 200, 30, 300, 113); }},
    {"FillPoly", [] { FillPoly(6, kHexagon); }},
    {"Bar", [] { Bar(100, 100, 299, 299); }},
};

int64_t PaintedBy(void (*draw)()) {
  Open(kFillPage, kFillPage);
  SetFillStyle(SolidFill, 14);
  draw();
  const int64_t n = Painted();
  CloseGraph();
  return n;
}

void Filled(benchmark::State& state, void (*draw)(), int64_t pixels) {
  Open(kFillPage, kFillPage);
  SetFillStyle(SolidFill, 14);
  for (auto _ : state) {
    draw();
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = static_cast<double>(pixels);
  CloseGraph();
}

// --- flood fills ---------------------------------------------------------------

// A page of walls in colour 15 with one corridor carved out of it: free pixels 0.
void Walls(int size) {
  Open(size, size);
  SetFillStyle(SolidFill, 15);
  Bar(0, 0, static_cast<int16_t>(size - 1), static_cast<int16_t>(size - 1));
  SetFillStyle(EmptyFill, 0);
}

void Carve(int x1, int y1, int x2, int y2) {
  Bar(static_cast<int16_t>(x1), static_cast<int16_t>(y1), static_cast<int16_t>(x2),
      static_cast<int16_t>(y2));
}

// A corridor running back and forth along the rows (or, `across`, the columns).
void Serpentine(int size, bool across) {
  Walls(size);
  for (int i = 1; i < size - 1; i += 2) {
    if (across)
      Carve(i, 1, i, size - 2);
    else
      Carve(1, i, size - 2, i);
    if (i + 2 < size - 1) {
      const int end = (i / 2) % 2 == 0 ? size - 2 : 1;
      if (across)
        Carve(i + 1, end, i + 1, end);
      else
        Carve(end, i + 1, end, i + 1);
    }
  }
}

// A square spiral corridor from the outside in, walls one pixel thick.
void Spiral(int size) {
  Walls(size);
  for (int left = 1, top = 1, right = size - 2, bottom = size - 2;
       right - left >= 4 && bottom - top >= 4; left += 2, top += 2, right -= 2, bottom -= 2) {
    Carve(left, top, right, top);
    Carve(right, top, right, bottom);
    Carve(left, bottom, right, bottom);
    Carve(left, top + 2, left, bottom);
    Carve(left + 1, top + 2, left + 1, top + 2);  // into the next ring
  }
}

struct Region {
  const char* name;
  int size;
  std::function<void()> make;
};
const Region kRegions[] = {
    {"FloodFill/open", 1000, [] { Open(1000, 1000); }},
    {"FloodFill/serpentine", 2000, [] { Serpentine(2000, false); }},
    {"FloodFill/serpentine_across", 2000, [] { Serpentine(2000, true); }},
    {"FloodFill/spiral", 4000, [] { Spiral(4000); }},
};

void Flood(benchmark::State& state, const Region& region) {
  region.make();
  const int64_t free = Count(0);
  // The region is every pixel that is not 15, so each fill covers it all again.
  uint16_t colour = 1;
  for (auto _ : state) {
    SetFillStyle(SolidFill, colour);
    FloodFill(1, 1, 15);
    colour = colour == 1 ? 2 : 1;
    benchmark::ClobberMemory();
  }
  const int64_t left = Count(0), filled = Count(1) + Count(2);
  if (left != 0 || filled != free)
    state.SkipWithError(
        ("filled " + std::to_string(filled) + " of " + std::to_string(free)).c_str());
  state.counters["pixels"] = static_cast<double>(free);
  CloseGraph();
}

// --- outlines against SDL2_gfx ---------------------------------------------------

constexpr int kOutlineW = 640, kOutlineH = 480;

// A star of twelve points, and a fan of lines, around the middle of the page.
std::vector<PointType> Star() {
  std::vector<PointType> p;
  for (int i = 0; i < 24; ++i) {
    const double r = i % 2 ? 90 : 220, t = i * 3.14159265358979 / 12;
    p.push_back(
        {static_cast<int16_t>(320 + r * std::cos(t)), static_cast<int16_t>(240 - r * std::sin(t))});
  }
  return p;
}
const std::vector<PointType> kStar = Star();

void OurCircle() {
  Circle(320, 240, 200);
}
void OurLines() {
  for (const PointType& p : kStar) Line(320, 240, p.x, p.y);
}
void OurPolygon() {
  DrawPoly(static_cast<uint16_t>(kStar.size()), kStar.data());
  Line(kStar.back().x, kStar.back().y, kStar.front().x, kStar.front().y);
}
void OurFilledPolygon() {
  FillPoly(static_cast<uint16_t>(kStar.size()), kStar.data());
}

struct Outline {
  const char* name;
  void (*ours)();
#ifdef GRAPH_BENCH_SDL2_GFX
  void (*theirs)(SDL_Renderer*);
#endif
};

#ifdef GRAPH_BENCH_SDL2_GFX
std::vector<Sint16> Xs() {
  std::vector<Sint16> v;
  for (const PointType& p : kStar) v.push_back(p.x);
  return v;
}
std::vector<Sint16> Ys() {
  std::vector<Sint16> v;
  for (const PointType& p : kStar) v.push_back(p.y);
  return v;
}
const std::vector<Sint16> kXs = Xs(), kYs = Ys();
#define THEIRS(body) , [](SDL_Renderer* r) { body; }
#else
#define THEIRS(body)
#endif

const Outline kOutlines[] = {
    {"Circle", OurCircle THEIRS(circleRGBA(r, 320, 240, 200, 255, 255, 255, 255))},
    {"Line", OurLines THEIRS(for (const PointType& p
                                  : kStar) lineRGBA(r, 320, 240, p.x, p.y, 255, 255, 255, 255))},
    {"DrawPoly", OurPolygon THEIRS(polygonRGBA(r, kXs.data(), kYs.data(),
                                               static_cast<int>(kXs.size()), 255, 255, 255, 255))},
    {"FillPoly", OurFilledPolygon THEIRS(filledPolygonRGBA(
                     r, kXs.data(), kYs.data(), static_cast<int>(kXs.size()), 255, 255, 255, 255))},
};

void Ours(benchmark::State& state, void (*draw)()) {
  Open(kOutlineW, kOutlineH);
  SetFillStyle(SolidFill, 14);
  for (auto _ : state) {
    draw();
    benchmark::ClobberMemory();
  }
  CloseGraph();
}

#ifdef GRAPH_BENCH_SDL2_GFX
// An 8-bit surface of the same size, drawn on by SDL's software renderer.
void Theirs(benchmark::State& state, void (*draw)(SDL_Renderer*)) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, kOutlineW, kOutlineH, 8, SDL_PIXELFORMAT_INDEX8);
  SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
  if (renderer == nullptr) {
    state.SkipWithError(SDL_GetError());
    if (surface) SDL_FreeSurface(surface);
    return;
  }
  for (auto _ : state) {
    draw(renderer);
    benchmark::ClobberMemory();
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}
#endif

// The median of each benchmark (or its one run), by name, in seconds.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      if (r.error_occurred) continue;
      std::string name = r.run_name.function_name;
      times[name] = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
      const auto p = r.counters.find("pixels");
      if (p != r.counters.end()) pixels[name] = p->second;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times, pixels;
};

void PrintRatio(const RatioReporter& r, const std::string& what, const std::string& a,
                const std::string& b, bool per_pixel, const char* target) {
  const auto ta = r.times.find(a), tb = r.times.find(b);
  if (ta == r.times.end() || tb == r.times.end() || tb->second <= 0) return;
  double ratio = ta->second / tb->second;
  if (per_pixel) ratio *= r.pixels.at(b) / r.pixels.at(a);
  std::printf("%-44s %6.2f  (%s)\n", what.c_str(), ratio, target);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  for (const FilledShape& s : kFilledShapes) {
    const int64_t pixels = PaintedBy(s.draw);
    benchmark::RegisterBenchmark((std::string("Fill/") + s.name).c_str(), Filled, s.draw, pixels);
    benchmark::RegisterBenchmark((std::string("Memset/") + s.name).c_str(), Memset, pixels);
  }
  benchmark::RegisterBenchmark("Memset/FloodFill", Memset, int64_t{1000} * 1000);
  for (const Region& r : kRegions)
    benchmark::RegisterBenchmark(r.name, [&r](benchmark::State& st) {
      Flood(st, r);
    })->Unit(benchmark::kMillisecond);
  for (const Outline& o : kOutlines) {
    benchmark::RegisterBenchmark((std::string("Ours/") + o.name).c_str(), Ours, o.ours);
#ifdef GRAPH_BENCH_SDL2_GFX
    benchmark::RegisterBenchmark((std::string("SDL2_gfx/") + o.name).c_str(), Theirs, o.theirs);
#endif
  }

  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\nratios (time, or time per pixel):\n");
  for (const FilledShape& s : kFilledShapes)
    PrintRatio(reporter, std::string(s.name) + " / memset, per pixel",
               std::string("Fill/") + s.name, std::string("Memset/") + s.name, true,
               "target: at most 2");
  PrintRatio(reporter, "FloodFill open 1000x1000 / memset", "FloodFill/open", "Memset/FloodFill",
             true, "target: at most 4");
  PrintRatio(reporter, "FloodFill serpentine / open, per pixel", "FloodFill/serpentine",
             "FloodFill/open", true, "target: at most 2");
  PrintRatio(reporter, "FloodFill serpentine across / open, per pixel",
             "FloodFill/serpentine_across", "FloodFill/open", true, "one-pixel spans; no target");
  PrintRatio(reporter, "FloodFill spiral 4000x4000 / open, per pixel", "FloodFill/spiral",
             "FloodFill/open", true, "no target");
  for (const Outline& o : kOutlines)
    PrintRatio(reporter, std::string(o.name) + " / SDL2_gfx", std::string("Ours/") + o.name,
               std::string("SDL2_gfx/") + o.name, false, "target: at most 1");
  benchmark::Shutdown();
  return 0;
}
