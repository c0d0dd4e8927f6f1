// The whole sheet drawn offscreen, beside the floor: one clear of the same
// 1280x559 surface. Run from a folder without font files to time the
// built-in font alone. Prints the ratio of the two means at the end.
#include <benchmark/benchmark.h>
#include <graph/graph.h>
#include <graph/offscreen.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "sheet.h"

namespace {

constexpr int kWidth = 1280, kHeight = 559;

void BM_Clear(benchmark::State& state) {
  std::vector<uint8_t> surface(kWidth * kHeight, 1);
  for (auto _ : state) {
    std::memset(surface.data(), 0, surface.size());
    benchmark::DoNotOptimize(surface.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Clear);

// InitGraph clears the surface and resets the state, as the program's run does.
void BM_Sheet(benchmark::State& state) {
  int16_t driver = MemoryDriver, mode = MemoryMode(kWidth, kHeight);
  for (auto _ : state) {
    InitGraph(driver, mode, "");
    sheet::DrawSheet();
    benchmark::DoNotOptimize(GetSurfaceView().pixels);
    benchmark::ClobberMemory();
  }
  CloseGraph();
}
BENCHMARK(BM_Sheet);

// Each band alone, drawn over and over on an open surface.
template <void (*Section)()>
void BM_Section(benchmark::State& state) {
  int16_t driver = MemoryDriver, mode = MemoryMode(kWidth, kHeight);
  InitGraph(driver, mode, "");
  for (auto _ : state) {
    Section();
    benchmark::ClobberMemory();
  }
  CloseGraph();
}
BENCHMARK(BM_Section<sheet::DrawFillSection>)->Name("BM_FillSection");
BENCHMARK(BM_Section<sheet::DrawLineSection>)->Name("BM_LineSection");
BENCHMARK(BM_Section<sheet::DrawTextSection>)->Name("BM_TextSection");

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  // Report the runs, then the ratio sheet / clear from the measured means.
  class RatioReporter : public benchmark::ConsoleReporter {
   public:
    void ReportRuns(const std::vector<Run>& runs) override {
      for (const Run& r : runs) {
        // Single runs, or the median when runs are repeated.
        if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
        const std::string name = r.benchmark_name();
        if (name.rfind("BM_Clear", 0) == 0) clear = r.GetAdjustedRealTime();
        if (name.rfind("BM_Sheet", 0) == 0) sheet = r.GetAdjustedRealTime();
      }
      ConsoleReporter::ReportRuns(runs);
    }
    double clear = 0, sheet = 0;
  } reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (reporter.clear > 0)
    std::printf("sheet / clear = %.2f (target: at most 3)\n", reporter.sheet / reporter.clear);
  benchmark::Shutdown();
  return 0;
}
