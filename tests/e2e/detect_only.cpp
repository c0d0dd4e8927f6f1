// Detects the best mode and nothing else: prints the driver and mode, then
// waits for a line on standard input. Detection must leave no window shown.
#include <graph/graph.h>

#include <cstdio>

int main() {
  int16_t driver = Detect, mode = 0;
  DetectGraph(driver, mode);
  std::printf("%d %d\n", driver, mode);
  std::fflush(stdout);
  char line[64];
  if (std::fgets(line, sizeof line, stdin) == nullptr) return 0;
  return 0;
}
