// The test sheet program: open the best mode, draw the sheet, wait for Enter.
#include <graph/graph.h>

#include "console.h"
#include "sheet.h"

int main() {
  sheet::Console console;
  int16_t driver = Detect, mode = 0;
  DetectGraph(driver, mode);
  InitGraph(driver, mode, "");
  sheet::DrawSheet();
  console.ReadLine();
  CloseGraph();
  return 0;
}
