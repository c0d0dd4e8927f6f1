// Test helper: a back end that records what the library tells it, put in
// place of the offscreen one while graphics are open.
#pragma once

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
  int locks = 0;
  bool unlocked = false;  // whether a report came without the lock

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
  void Lock() override {
    ++told_.locks;
    held_ = true;
  }
  void Unlock() override { held_ = false; }
  void Changed(const graph::Rect& area) override {
    told_.changed.push_back(area);
    told_.unlocked |= !held_;
  }
  void Flipped() override {
    ++told_.flipped;
    told_.unlocked |= !held_;
  }
  void Recoloured() override {
    ++told_.recoloured;
    told_.unlocked |= !held_;
  }
  bool SwitchMode(const graph::Mode&, int16_t) override {
    ++told_.switched;
    return true;
  }
  void Hide() override { ++told_.hidden; }

 private:
  Told& told_;
  bool held_ = false;
};

// Open graphics from now on report to `told` instead of showing nothing.
inline void RecordInto(Told& told) {
  graph::State().backend = std::make_unique<RecordingBackend>(told);
}

}  // namespace testing_support
