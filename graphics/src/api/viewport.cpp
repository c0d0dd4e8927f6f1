// The public API: the viewport and clearing.
#include "api/api.h"
#include "graph/graph.h"
#include "raster/raster.h"
#include "surface/styles.h"

using graph::State;

void SetViewPort(int16_t x1, int16_t y1, int16_t x2, int16_t y2, bool clip) {
  if (!graph::Open(graph::Call::kSetting)) return;
  auto& s = State();
  const graph::Surface& page = s.ActivePage();
  if (x1 < 0 || y1 < 0 || x1 > x2 || y1 > y2 || x2 >= page.width || y2 >= page.height)
    return graph::Fail(GrError);
  s.viewport = {x1, y1, x2, y2, clip};
  s.position = {};
}

void GetViewSettings(ViewPortType& viewport) {
  viewport = {};
  if (!graph::Open(graph::Call::kQuery)) return;
  const graph::Viewport& v = State().viewport;
  viewport = {static_cast<int16_t>(v.x1), static_cast<int16_t>(v.y1), static_cast<int16_t>(v.x2),
              static_cast<int16_t>(v.y2), v.clip};
}

void ClearViewPort() {
  graph::RequireGraphics();
  auto& s = State();
  {
    const graph::Viewport& v = s.viewport;
    graph::DrawScope scope;
    graph::Target target = graph::PageTarget(scope);
    graph::FillBar(target, v.x1, v.y1, v.x2, v.y2, graph::kFillPatterns[EmptyFill],
                   graph::kBackground, graph::kBackground);
  }
  s.position = {};
}

void ClearDevice() {
  graph::RequireGraphics();
  auto& s = State();
  {
    graph::DrawScope scope;
    graph::Target target = graph::PageTarget(scope);
    const graph::Surface& page = target.Page();
    graph::FillBar(target, 0, 0, page.width - 1, page.height - 1, graph::kFillPatterns[EmptyFill],
                   graph::kBackground, graph::kBackground);
  }
  s.position = {};
}
