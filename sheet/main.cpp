// The test sheet program: open the best mode, draw the sheet, wait for Enter.
#include <graph/graph.h>

#include <iostream>
#include <string>

#include "sheet.h"

int main() {
  int16_t driver = Detect, mode = 0;
  DetectGraph(driver, mode);
  InitGraph(driver, mode, "");
  sheet::DrawSheet();
  std::string line;
  std::getline(std::cin, line);
  CloseGraph();
  return 0;
}
