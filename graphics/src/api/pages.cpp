// The public API: the two pages of every mode. Drawing goes to the active
// page; the window shows the visual one. Showing the other page changes no
// pixel: the back end is told to show that page, whole, as it is.
#include "api/state.h"
#include "graph/graph.h"

using graph::kPages;
using graph::State;

void SetActivePage(uint16_t page) {
  if (!graph::Open(graph::Call::kSetting)) return;
  if (page >= kPages) return graph::Fail(GrError, "SetActivePage: page %u is not 0 or 1", page);
  State().active_page = page;
  graph::Recache(State());
}

void SetVisualPage(uint16_t page) {
  if (!graph::Open(graph::Call::kSetting)) return;
  auto& s = State();
  if (page >= kPages) return graph::Fail(GrError, "SetVisualPage: page %u is not 0 or 1", page);
  if (s.screen.visual == page) return;
  {
    const graph::InCall in_call(s.screen.gate, graph::ScreenGate::kEverything);
    s.screen.visual = page;
  }
  s.backend->Flip();
}
