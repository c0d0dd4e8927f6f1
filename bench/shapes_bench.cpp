// Shapes drawn offscreen, each beside the floor it is measured against:
// - filled shapes of about 200x200, solid and patterned, against a memset of
//   exactly the runs they cover, row by row (the least work for the same
//   pixels);
// - an 8000-point polygon whose every edge crosses every row;
// - a thick 20000-point polyline in XOR mode against the same in copy mode,
//   and the memory it takes beyond the page;
// - flood fills: the open area against a memset of it, and one-pixel
//   corridors in nanoseconds a pixel;
// - outlines against SDL2_gfx drawing the same on a software renderer of the
//   same size (when the build found SDL2_gfx);
// - single small calls (a pixel, a short line, an 8x8 bar, a small ellipse,
//   a label), where what a call costs beyond its pixels shows: no floor.
// Prints the figures at the end; with --benchmark_repetitions they come from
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

#ifdef __unix__
#include <sys/resource.h>
#endif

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

// A run of painted pixels: row y, columns x0..x1.
struct PaintedRun {
  int y, x0, x1;
};

// The maximal runs of pixels that are not 0 on the page, row by row.
std::vector<PaintedRun> PaintedRuns() {
  const SurfaceView v = GetSurfaceView();
  std::vector<PaintedRun> runs;
  for (int y = 0; y < v.height; ++y) {
    const uint8_t* row = v.pixels + static_cast<size_t>(y) * v.width;
    for (int x = 0; x < v.width; ++x) {
      if (row[x] == 0) continue;
      const int x0 = x;
      while (x + 1 < v.width && row[x + 1] != 0) ++x;
      runs.push_back({y, x0, x});
    }
  }
  return runs;
}

int64_t PixelsOf(const std::vector<PaintedRun>& runs) {
  int64_t n = 0;
  for (const PaintedRun& r : runs) n += r.x1 - r.x0 + 1;
  return n;
}

// --- floors ----------------------------------------------------------------

// One memset of `bytes` bytes.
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

// A memset of each run on a page of the same width: what a shape paints, and nothing else.
void MemsetRuns(benchmark::State& state, int width, int height,
                const std::vector<PaintedRun>* runs) {
  std::vector<uint8_t> page(static_cast<size_t>(width) * height);
  uint8_t c = 0;
  for (auto _ : state) {
    ++c;
    for (const PaintedRun& r : *runs)
      std::memset(page.data() + static_cast<size_t>(r.y) * width + r.x0, c,
                  static_cast<size_t>(r.x1 - r.x0 + 1));
    benchmark::DoNotOptimize(page.data());
    benchmark::ClobberMemory();
  }
  state.counters["pixels"] = static_cast<double>(PixelsOf(*runs));
}

// --- filled shapes -----------------------------------------------------------

constexpr int kFillPage = 400;
const PointType kHexagon[] = {{100, 200}, {150, 100}, {250, 100},
                              {300, 200}, {250, 300}, {150, 300}};

// A five-pointed star, 200 across: ten corners, every other one inward.
std::vector<PointType> FivePointedStar() {
  std::vector<PointType> p;
  for (int i = 0; i < 10; ++i) {
    const double r = i % 2 ? 40 : 100, t = i * 3.14159265358979 / 5 + 3.14159265358979 / 2;
    p.push_back({static_cast<int16_t>(std::lround(200 + r * std::cos(t))),
                 static_cast<int16_t>(std::lround(200 - r * std::sin(t)))});
  }
  return p;
}
const std::vector<PointType> kFivePointedStar = FivePointedStar();

struct FilledShape {
  const char* name;
  void (*draw)();
};
const FilledShape kFilledShapes[] = {
    {"Bar", [] { Bar(100, 100, 299, 299); }},
    {"FillEllipse", [] { FillEllipse(200, 200, 100, 100); }},
    {"PieSlice", [] { PieSlice(200, 200, 30, 300, 113); }},
    {"FillPoly", [] { FillPoly(6, kHexagon); }},
    {"FillPoly_star",
     [] { FillPoly(static_cast<uint16_t>(kFivePointedStar.size()), kFivePointedStar.data()); }},
};

// The patterns filled shapes are timed in: solid, and one with no plain row.
struct Fill {
  const char* name;
  uint16_t pattern;
};
const Fill kFills[] = {{"solid", SolidFill}, {"pattern", LtBkSlashFill}};

std::vector<PaintedRun> RunsOf(void (*draw)()) {
  Open(kFillPage, kFillPage);
  SetFillStyle(SolidFill, 14);
  draw();
  std::vector<PaintedRun> runs = PaintedRuns();
  CloseGraph();
  return runs;
}

void Filled(benchmark::State& state, void (*draw)(), uint16_t pattern) {
  Open(kFillPage, kFillPage);
  SetFillStyle(pattern, 14);
  for (auto _ : state) {
    draw();
    benchmark::ClobberMemory();
  }
  CloseGraph();
}

// --- single small calls --------------------------------------------------------

const FilledShape kSmallCalls[] = {
    {"PutPixel", [] { PutPixel(100, 100, 14); }},
    {"Line", [] { Line(90, 95, 110, 105); }},
    {"Bar", [] { Bar(96, 96, 103, 103); }},
    {"FillEllipse", [] { FillEllipse(100, 100, 5, 4); }},
    {"OutTextXY", [] { OutTextXY(80, 96, "Label"); }},
};

// --- hostile shapes -----------------------------------------------------------

// A polygon of `n` points alternately on the top and the bottom row of a
// page `size` square, at columns scattered over the width: every edge
// crosses every row, in an order that changes from row to row.
std::vector<PointType> Zigzag(int n, int size) {
  std::vector<PointType> p;
  uint32_t seed = 12345;
  for (int i = 0; i < n; ++i) {
    seed = seed * 1664525u + 1013904223u;
    p.push_back({static_cast<int16_t>((seed >> 8) % static_cast<uint32_t>(size)),
                 static_cast<int16_t>(i % 2 ? size - 1 : 0)});
  }
  return p;
}

constexpr int kZigzagPage = 1000;
const std::vector<PointType> kZigzag = Zigzag(8000, kZigzagPage);

void ManyEdges(benchmark::State& state) {
  Open(kZigzagPage, kZigzagPage);
  SetFillStyle(SolidFill, 14);
  for (auto _ : state) {
    FillPoly(static_cast<uint16_t>(kZigzag.size()), kZigzag.data());
    benchmark::ClobberMemory();
  }
  CloseGraph();
}

// A polyline of 20000 points scattered over a 2000x2000 page, three pixels wide.
constexpr int kScatterPage = 2000;
std::vector<PointType> Scattered(int n, int size) {
  std::vector<PointType> p;
  uint32_t seed = 777;
  for (int i = 0; i < n; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const auto x = static_cast<int16_t>((seed >> 8) % static_cast<uint32_t>(size));
    seed = seed * 1664525u + 1013904223u;
    const auto y = static_cast<int16_t>((seed >> 8) % static_cast<uint32_t>(size));
    p.push_back({x, y});
  }
  return p;
}
const std::vector<PointType> kScattered = Scattered(20000, kScatterPage);

void ThickPolyline(benchmark::State& state, uint16_t write_mode) {
  Open(kScatterPage, kScatterPage);
  SetLineStyle(SolidLn, 0, ThickWidth);
  SetWriteMode(write_mode);
  SetColor(0x5A);
  for (auto _ : state) {
    DrawPoly(static_cast<uint16_t>(kScattered.size()), kScattered.data());
    benchmark::ClobberMemory();
  }
  if (GraphResult() != GrOk) state.SkipWithError("DrawPoly failed");
  CloseGraph();
}

// The peak memory the XOR polyline takes beyond the open page, in MiB: run
// once before anything else has raised the process's peak.
double XorPolylineExtraMiB() {
#ifdef __unix__
  Open(kScatterPage, kScatterPage);
  SetLineStyle(SolidLn, 0, ThickWidth);
  SetWriteMode(XORPut);
  // Both pages touched, so the page memory is in the peak before the call.
  SetActivePage(1);
  ClearDevice();
  SetActivePage(0);
  ClearDevice();
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  DrawPoly(static_cast<uint16_t>(kScattered.size()), kScattered.data());
  getrusage(RUSAGE_SELF, &after);
  CloseGraph();
  return static_cast<double>(after.ru_maxrss - before.ru_maxrss) / 1024.0;
#else
  return -1;
#endif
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

// The median of each benchmark (or its one run), by name, in seconds of CPU
// time: the machine may be shared, and what others run is not ours.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      if (r.error_occurred) continue;
      std::string name = r.run_name.function_name;
      times[name] = r.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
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
  std::printf("%-52s %8.2f  (%s)\n", what.c_str(), ratio, target);
}

void PrintFigure(const std::string& what, double value, const char* target) {
  std::printf("%-52s %8.2f  (%s)\n", what.c_str(), value, target);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  const double xor_extra_mib = XorPolylineExtraMiB();

  std::vector<std::vector<PaintedRun>> shape_runs;
  shape_runs.reserve(std::size(kFilledShapes));
  for (const FilledShape& s : kFilledShapes) {
    shape_runs.push_back(RunsOf(s.draw));
    for (const Fill& f : kFills)
      benchmark::RegisterBenchmark((std::string("Fill/") + s.name + "/" + f.name).c_str(), Filled,
                                   s.draw, f.pattern);
    benchmark::RegisterBenchmark((std::string("MemsetRuns/") + s.name).c_str(), MemsetRuns,
                                 kFillPage, kFillPage, &shape_runs.back());
  }
  for (const FilledShape& c : kSmallCalls)
    benchmark::RegisterBenchmark((std::string("Call/") + c.name).c_str(), Filled, c.draw,
                                 uint16_t{SolidFill});
  benchmark::RegisterBenchmark("FillPoly/8000_points", ManyEdges)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("DrawPoly/thick_20000_points/copy", ThickPolyline, uint16_t{CopyPut})
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("DrawPoly/thick_20000_points/xor", ThickPolyline, uint16_t{XORPut})
      ->Unit(benchmark::kMillisecond);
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

  std::printf("\nfigures (ratios of times, or of times per pixel):\n");
  for (const FilledShape& s : kFilledShapes)
    for (const Fill& f : kFills)
      PrintRatio(reporter, std::string(s.name) + " " + f.name + " / memset of its runs",
                 std::string("Fill/") + s.name + "/" + f.name, std::string("MemsetRuns/") + s.name,
                 false, f.pattern == SolidFill ? "target: at most 2" : "target: at most 2.5");
  if (const auto t = reporter.times.find("FillPoly/8000_points"); t != reporter.times.end())
    PrintFigure("FillPoly, 8000 points crossing every row, s", t->second, "target: under 0.3");
  PrintRatio(reporter, "DrawPoly thick 20000 points, XOR / copy", "DrawPoly/thick_20000_points/xor",
             "DrawPoly/thick_20000_points/copy", false, "target: under 4");
  if (xor_extra_mib >= 0)
    PrintFigure("DrawPoly thick 20000 points, XOR, MiB beyond the page", xor_extra_mib,
                "target: under 64");
  PrintRatio(reporter, "FloodFill open 1000x1000 / memset", "FloodFill/open", "Memset/FloodFill",
             true, "target: at most 4");
  for (const char* corridor : {"serpentine", "serpentine_across", "spiral"}) {
    const std::string name = std::string("FloodFill/") + corridor;
    const auto t = reporter.times.find(name);
    if (t == reporter.times.end()) continue;
    PrintFigure(name + ", ns a pixel", t->second * 1e9 / reporter.pixels.at(name),
                std::string(corridor) == "serpentine_across" ? "one-pixel spans; target: under 12"
                                                             : "no target");
  }
  for (const Outline& o : kOutlines)
    PrintRatio(reporter, std::string(o.name) + " / SDL2_gfx", std::string("Ours/") + o.name,
               std::string("SDL2_gfx/") + o.name, false, "target: at most 1");
  benchmark::Shutdown();
  return 0;
}
