// Test helpers: an offscreen surface opened through the public API, and
// small queries on its pixels.
#pragma once

#include <graph/graph.h>
#include <graph/offscreen.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace testing_support {

inline void OpenOffscreen(int width, int height, std::string_view font_path = "") {
  int16_t driver = MemoryDriver;
  int16_t mode = MemoryMode(static_cast<int16_t>(width), static_cast<int16_t>(height));
  InitGraph(driver, mode, font_path);
  ASSERT_EQ(GraphResult(), GrOk);
}

// The rectangle that holds every painted pixel inside [x0,x1] x [y0,y1].
struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
  bool operator==(const Box&) const = default;
};

inline Box PaintedBox(int x0, int y0, int x1, int y1) {
  Box b;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if (GetPixel(static_cast<int16_t>(x), static_cast<int16_t>(y)) != 0) {
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
      }
  return b;
}

inline ::testing::AssertionResult Inside(const Box& painted, int x0, int y0, int x1, int y1) {
  if (painted.empty()) return ::testing::AssertionFailure() << "nothing painted";
  if (painted.left >= x0 && painted.top >= y0 && painted.right <= x1 && painted.bottom <= y1)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "painted " << painted.left << "," << painted.top << " - " << painted.right << ","
         << painted.bottom << " not inside " << x0 << "," << y0 << " - " << x1 << "," << y1;
}

// A test that closes graphics after itself.
class GraphTest : public ::testing::Test {
 protected:
  void TearDown() override { CloseGraph(); }
};

// A test on an offscreen page of kWidth x kHeight, opened before it.
template <int kWidth, int kHeight>
class OffscreenTest : public GraphTest {
 protected:
  void SetUp() override { OpenOffscreen(kWidth, kHeight); }
};

// Every pixel of the open surface, row by row.
inline std::vector<uint8_t> Snapshot() {
  const SurfaceView view = GetSurfaceView();
  return {view.pixels, view.pixels + static_cast<size_t>(view.width) * view.height};
}

// Runs the test in a fresh empty folder, so that no font file is found.
class InEmptyFolder {
 public:
  InEmptyFolder() : old_(std::filesystem::current_path()) {
    std::random_device random;
    do {
      dir_ = std::filesystem::temp_directory_path() / ("graph-test-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(dir_));
    std::filesystem::current_path(dir_);
  }
  ~InEmptyFolder() {
    std::filesystem::current_path(old_);
    std::filesystem::remove_all(dir_);
  }
  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path old_, dir_;
};

}  // namespace testing_support
