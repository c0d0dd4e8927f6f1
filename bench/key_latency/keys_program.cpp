// The library's side of the key benchmarks, in the best mode the desktop has.
//   keys_program echo         each key read with ReadKey redraws a 16x16 square at
//                             (0, 0) in the colour of its code, until Esc
//   keys_program wait         waits in ReadKey for one key
//   keys_program delay MS N   N Delay(MS), then "MEDIAN P99 MAX" overshoot in us
#include <graph/graph.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  int16_t driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  if (GraphResult() != GrOk) return 1;
  if (what == "echo") {
    for (char key; (key = ReadKey()) != 27;) {
      SetFillStyle(SolidFill, static_cast<uint8_t>(key) % 15 + 1);
      Bar(0, 0, 15, 15);
    }
  } else if (what == "wait") {
    ReadKey();
  } else if (what == "delay" && argc == 4) {
    const int ms = std::atoi(argv[2]), count = std::max(1, std::atoi(argv[3]));
    std::vector<long> late;
    for (int i = 0; i < count; ++i) {
      const auto start = std::chrono::steady_clock::now();
      Delay(static_cast<uint16_t>(ms));
      const auto took = std::chrono::steady_clock::now() - start;
      late.push_back(static_cast<long>(
          std::chrono::duration_cast<std::chrono::microseconds>(took).count() - ms * 1000L));
    }
    std::sort(late.begin(), late.end());
    std::printf("%ld %ld %ld\n", late[late.size() / 2], late[late.size() * 99 / 100], late.back());
  } else {
    return 2;
  }
  CloseGraph();
  return 0;
}
