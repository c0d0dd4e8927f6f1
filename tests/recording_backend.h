// Test helper: a back end that records what the library tells it, put in
// place of the offscreen one while graphics are open.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "api/state.h"
#include "backend/backend.h"

namespace testing_support {

struct Told {
  std::vector<graph::Rect> changed;
  int flipped = 0;
  int recoloured = 0;
  int switched = 0;
  int hidden = 0;
  std::string title;
  int pointer_shown = -1;  // the last ShowPointer, -1 before any

  // The box of every area reported.
  graph::Rect Changed() const {
    graph::Rect all;
    for (const graph::Rect& r : changed) all = all.Union(r);
    return all;
  }
  bool Nothing() const { return changed.empty() && flipped == 0 && recoloured == 0; }
};

class RecordingBackend final : public graph::Backend {
 public:
  explicit RecordingBackend(Told& told) : told_(told) {}
  void Present(const graph::Rect& box) override { told_.changed.push_back(box); }
  void Flip() override { ++told_.flipped; }
  void Recolour() override { ++told_.recoloured; }
  bool Resize(const graph::Mode&) override {
    ++told_.switched;
    return true;
  }
  void Hide() override { ++told_.hidden; }
  void SetTitle(std::string_view title) override { told_.title = std::string(title); }
  void ShowPointer(bool shown) override { told_.pointer_shown = shown ? 1 : 0; }

 private:
  Told& told_;
};

// Open graphics from now on report to `told` instead of showing nothing.
inline void RecordInto(Told& told) {
  graph::State().backend = std::make_shared<RecordingBackend>(told);
  graph::State().screen.tell.store(graph::Tell::kEachCall);
  graph::Recache(graph::State());  // a back end that watches the pages
}

}  // namespace testing_support
