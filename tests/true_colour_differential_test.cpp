// Every drawing operation on random cases, drawn alike on a 256-colour page
// and on a true-colour page of the same size: each step changes the same
// pixels on both, and in copy mode each true-colour pixel is the colour the
// 256-colour page shows its index in; a step in XOR mode, drawn twice,
// gives both pages back as they were.
#include <graph/graph.h>
#include <graph/offscreen.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "offscreen.h"
#include "stroked_fixture.h"

namespace {

// Each case builds one list of random steps and plays it twice, first on a 256-colour page and
// then on a true-colour one, copying the page after each step. Only when both runs are done are
// the copies compared, step by step. This rests on both runs being the same: the palette and
// background are replayed from the same seed, and the steps carry all their random values with
// them. The palette must not change once the steps begin, since a true-colour pixel keeps the
// colour it was drawn in while an index follows its entry.
constexpr int kW = 101, kH = 67;

std::vector<uint32_t> Page() {
  const SurfaceView v = GetSurfaceView();
  const size_t n = static_cast<size_t>(v.width) * v.height;
  // Only a true-colour page has rgb set. Otherwise the one-byte indices are widened, so that both
  // kinds of page fit the same containers. The result is a copy, which later drawing leaves alone.
  if (v.rgb != nullptr) return {v.rgb, v.rgb + n};
  return {v.pixels, v.pixels + n};
}

// Gives the layout of a true-colour pixel, red highest: (1, 2, 3) becomes 0x010203.
uint32_t Packed(const Rgb& c) {
  return uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
}

// A step must draw the same thing however often it is called: it runs once on each page, and twice
// on each in XOR mode.
struct Step {
  std::string what;
  std::function<void()> draw;
  bool xor_mode = false;
};

// What a case makes of one page: the page after each step (and, for a step
// in XOR mode, after it is drawn again).
struct Drawn {
  // `after` has an entry for each step, `again` only for the XOR steps, so the two cannot share an
  // index.
  std::vector<std::vector<uint32_t>> after, again;
};

class Differential : public testing_support::GraphTest {
 protected:
  static void SetUpTestSuite() {
    // The folder comes before the font file, which is written under a bare name, and stays until
    // the suite ends.
    folder_ = new testing_support::InEmptyFolder;
    testing_support::WriteFile("TINY.CHR", testing_support::TinyFontFile());
    tiny_ = InstallUserFont("TINY.CHR");
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }

  static void Open(int32_t colours) {
    int16_t driver = MemoryDriver, mode = MemoryMode(kW, kH, colours);
    InitGraph(driver, mode, "");
    ASSERT_EQ(GraphResult(), GrOk);
  }

  // The palette and background a case draws under, then the page cleared.
  static void SetUpColours(uint32_t seed) {
    // The seed alone decides the calls, so a second run with it gives the other page the same
    // colours. Entry 0 is never picked here; it changes only through the background.
    std::mt19937 rng(seed);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution(lo, hi)(rng); };
    for (int i = pick(0, 4); i > 0; --i)
      SetRGBPalette(static_cast<uint16_t>(pick(1, 255)), static_cast<uint16_t>(pick(0, 255)),
                    static_cast<uint16_t>(pick(0, 255)), static_cast<uint16_t>(pick(0, 255)));
    for (int i = pick(0, 2); i > 0; --i)
      SetPalette(static_cast<uint16_t>(pick(1, 255)), static_cast<int16_t>(pick(0, 255)));
    if (pick(0, 1))
      SetBkColor(RGBColour(static_cast<uint8_t>(pick(1, 255)), static_cast<uint8_t>(pick(0, 255)),
                           static_cast<uint8_t>(pick(0, 255))));
    else
      SetBkColor(static_cast<uint32_t>(pick(1, 255)));
    // This has to come last: a true-colour page is filled with the background of the moment, so
    // clearing it earlier would leave a colour that index 0 no longer shows.
    ClearDevice();
  }

  static Drawn Draw(const std::vector<Step>& steps) {
    Drawn run;
    for (const Step& step : steps) {
      step.draw();
      run.after.push_back(Page());
      if (step.xor_mode) {
        step.draw();
        run.again.push_back(Page());
      }
    }
    return run;
  }

  static testing_support::InEmptyFolder* folder_;
  static int16_t tiny_;
};

testing_support::InEmptyFolder* Differential::folder_ = nullptr;
int16_t Differential::tiny_ = 0;

// A case's steps, random, in `inks`: indices whose colour on show no other
// index has (so that a pixel changes on one page exactly when it changes on
// the other), nor black (which XOR leaves as it is in true colour).
std::vector<Step> RandomSteps(std::mt19937& rng, const std::vector<uint32_t>& inks, int16_t tiny) {
  const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution(lo, hi)(rng); };
  // Reaches 20 pixels past each side, so shapes also cross the page's edges: for the width, -20 to
  // 121.
  const auto coord = [&](int side) { return static_cast<int16_t>(pick(-20, side + 20)); };
  const auto ink = [&] {
    return inks[static_cast<size_t>(pick(0, static_cast<int>(inks.size()) - 1))];
  };
  std::vector<Step> steps;
  for (int n = pick(4, 10); n > 0; --n) {
    // The settings each step draws with.
    const bool viewport = pick(0, 1);
    const int16_t vx1 = static_cast<int16_t>(pick(0, kW - 1)),
                  vy1 = static_cast<int16_t>(pick(0, kH - 1));
    // Picked from the first corner upwards, so the viewport is never inverted and stays on the
    // page.
    const int16_t vx2 = static_cast<int16_t>(pick(vx1, kW - 1)),
                  vy2 = static_cast<int16_t>(pick(vy1, kH - 1));
    const bool clip = pick(0, 3) != 0;
    const uint16_t style = static_cast<uint16_t>(pick(0, 4)),
                   mask = static_cast<uint16_t>(pick(0, 0xFFFF));
    const uint16_t thickness = pick(0, 1) ? ThickWidth : NormWidth;
    // A drawing colour above 255 is reduced alike (the fill colour is checked).
    const uint32_t colour = ink() + (pick(0, 5) == 0 ? 256 : 0), fill_colour = ink();
    const uint16_t fill = static_cast<uint16_t>(pick(0, UserFill));
    uint8_t rows[8];
    for (uint8_t& r : rows) r = static_cast<uint8_t>(pick(0, 255));
    // Sets everything afresh, so no step depends on what an earlier one left behind. The copies
    // include the `rows` array, as the steps outlive this loop.
    const auto settings = [=] {
      SetWriteMode(CopyPut);
      if (viewport)
        SetViewPort(vx1, vy1, vx2, vy2, clip);
      else
        SetViewPort(0, 0, kW - 1, kH - 1, true);
      SetLineStyle(style, mask, thickness);
      SetColor(colour);
      if (fill == UserFill)
        SetFillPattern(rows, fill_colour);
      else
        SetFillStyle(fill, fill_colour);
    };
    const int16_t x1 = coord(kW), y1 = coord(kH), x2 = coord(kW), y2 = coord(kH);
    const int16_t a1 = static_cast<int16_t>(pick(-400, 400)),
                  a2 = static_cast<int16_t>(pick(-400, 400));
    const uint16_t r1 = static_cast<uint16_t>(pick(0, 60)), r2 = static_cast<uint16_t>(pick(0, 60));
    std::vector<PointType> points(static_cast<size_t>(pick(2, 7)));
    for (PointType& p : points) p = {coord(kW), coord(kH)};
    const auto step = [&](std::string what, std::function<void()> draw, bool may_xor = false) {
      // Only operations that pass may_xor can get XOR mode, about one time in three.
      const bool xor_mode = may_xor && pick(0, 2) == 0;
      steps.push_back({what + (xor_mode ? " in XOR" : ""),
                       [=] {
                         settings();
                         if (xor_mode) SetWriteMode(XORPut);
                         draw();
                         SetWriteMode(CopyPut);
                       },
                       xor_mode});
    };
    // Text has two of the 18 values, so it comes up twice as often as any other operation; 17
    // falls to the default.
    switch (pick(0, 17)) {
      case 0:
        step("PutPixel", [=] { PutPixel(x1, y1, colour); });
        break;
      case 1:
        step(
            "Line", [=] { Line(x1, y1, x2, y2); }, true);
        break;
      case 2:
        step(
            "LineTo, LineRel",
            [=] {
              // Fixes the starting point. Without it the second XOR drawing would start where the
              // first one ended and not undo it.
              MoveTo(x1, y1);
              LineTo(x2, y2);
              LineRel(a1, a2);
            },
            true);
        break;
      case 3:
        step(
            "Rectangle", [=] { Rectangle(x1, y1, x2, y2); }, true);
        break;
      case 4:
        step(
            "DrawPoly", [=] { DrawPoly(static_cast<uint16_t>(points.size()), points.data()); },
            true);
        break;
      case 5:
        step("Bar", [=] { Bar(x1, y1, x2, y2); });
        break;
      case 6:
        // The radii serve as depth and top here: r1 = 47 gives a depth of 7, and an odd r2 draws
        // the top.
        step("Bar3D", [=] { Bar3D(x1, y1, x2, y2, r1 % 20, r2 % 2 == 1); });
        break;
      case 7:
        step("FillPoly", [=] { FillPoly(static_cast<uint16_t>(points.size()), points.data()); });
        break;
      case 8:
        step("Circle", [=] { Circle(x1, y1, r1); });
        break;
      case 9:
        step("Arc", [=] { Arc(x1, y1, a1, a2, r1); });
        break;
      case 10:
        step("Ellipse", [=] { Ellipse(x1, y1, a1, a2, r1, r2); });
        break;
      case 11:
        step("FillEllipse", [=] { FillEllipse(x1, y1, r1, r2); });
        break;
      case 12:
        step("PieSlice", [=] { PieSlice(x1, y1, a1, a2, r1); });
        break;
      case 13:
        step("Sector", [=] { Sector(x1, y1, a1, a2, r1, r2); });
        break;
      case 14: {
        // The border too must be an ink: if two indices showed one colour, the fill could stop at
        // a pixel in true colour and run over it on the other page.
        const uint32_t border = ink();
        step("FloodFill", [=] { FloodFill(x1, y1, border); });
        break;
      }
      case 15:
      case 16: {
        const bool stroked = pick(0, 1);
        const uint16_t direction = pick(0, 1) ? VertDir : HorizDir;
        const uint16_t size = static_cast<uint16_t>(pick(1, 3));
        const uint16_t h = static_cast<uint16_t>(pick(0, 2)), v = static_cast<uint16_t>(pick(0, 2));
        std::string text;
        for (int i = pick(1, 6); i > 0; --i)
          text += static_cast<char>(stroked ? pick('A', 'C') : pick(32, 255));
        step(stroked ? "stroked text" : "built-in text", [=] {
          SetTextStyle(stroked ? static_cast<uint16_t>(tiny) : uint16_t{DefaultFont}, direction,
                       size);
          SetTextJustify(h, v);
          OutTextXY(x1, y1, text);
        });
        break;
      }
      default:
        step("ClearViewPort", [] { ClearViewPort(); });
        break;
    }
  }
  return steps;
}

// The pixels that differ between two pages.
std::vector<bool> Changed(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after) {
  std::vector<bool> changed(before.size());
  for (size_t i = 0; i < before.size(); ++i) changed[i] = before[i] != after[i];
  return changed;
}

// Turns a page offset into "x,y": 205 is 2 rows of 101 and 3 more, so "3,2".
std::string Where(size_t i) {
  return std::to_string(i % kW) + "," + std::to_string(i / kW);
}

TEST_F(Differential, EveryOperationChangesThePixelsTheRulesGive) {
  ASSERT_GE(tiny_, 11);
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("case " + std::to_string(seed));
    Open(256);
    SetUpColours(seed);
    const SurfaceView view = GetSurfaceView();
    // Copied because it is needed for the comparison, long after this page is closed.
    const std::vector<Rgb> shown(view.palette, view.palette + 256);
    const std::vector<uint32_t> cleared = Page();
    std::vector<uint32_t> inks;
    for (uint32_t i = 1; i < 256; ++i) {
      int alike = 0;
      for (const Rgb& c : shown) alike += c == shown[i];
      // The count includes the entry itself, so 1 means unique. If the background is set to index
      // 40, entry 0 shows the same colour, the count for 40 is 2, and 40 is left out: drawn on the
      // background, it would change the index but not the true-colour pixel.
      if (alike == 1 && Packed(shown[i]) != 0) inks.push_back(i);
    }
    std::mt19937 rng(seed * 7919 + 1);
    const std::vector<Step> steps = RandomSteps(rng, inks, tiny_);
    const Drawn indices = Draw(steps);
    CloseGraph();

    Open(TrueColours);
    SetUpColours(seed);
    const std::vector<uint32_t> cleared_rgb = Page();
    const Drawn colours = Draw(steps);
    CloseGraph();

    std::vector<uint32_t> before = cleared, before_rgb = cleared_rgb;
    // Moves on only at XOR steps: if steps 1 and 3 are in XOR, their second pages are again[0] and
    // again[1].
    size_t again = 0;
    for (size_t s = 0; s < steps.size(); ++s) {
      SCOPED_TRACE("step " + std::to_string(s) + ": " + steps[s].what);
      const std::vector<uint32_t>& a = indices.after[s];
      const std::vector<uint32_t>& b = colours.after[s];
      const std::vector<bool> changed = Changed(before, a), changed_rgb = Changed(before_rgb, b);
      for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(changed[i], changed_rgb[i]) << "changed at " << Where(i) << " on one page only";
      if (steps[s].xor_mode) {
        // Colours are not compared for XOR, since combining two indices and combining their two
        // colours give unrelated results. Only the changed pixels and the return to the earlier
        // page are checked, and `before` stays valid for the next step.
        ASSERT_EQ(indices.again[again], before) << "XOR twice";
        ASSERT_EQ(colours.again[again], before_rgb) << "XOR twice in true colour";
        ++again;
        continue;  // the pages are back as they were
      }
      // Covers the whole page, so untouched pixels must still match as well.
      for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(b[i], Packed(shown[a[i]])) << "at " << Where(i) << ", index " << a[i];
      before = a;
      before_rgb = b;
    }
  }
}

}  // namespace
