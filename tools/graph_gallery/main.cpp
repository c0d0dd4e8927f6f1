// graph-gallery: draws the gallery offscreen and saves it as a PNG, or shows
// it in a window.
//   graph-gallery [--background COLOUR] (-o OUT.png | --window)
// --background shows the background (index 0) in the colour of palette entry
// COLOUR, 0-15, as SetBkColor does. In a window that happens when a first
// line arrives on standard input, while the gallery is on show, and the next
// line closes it; without --background the first line closes it. The end of
// the input closes it too.
#include <graph/graph.h>
#include <graph/offscreen.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "gallery.h"
#include "png_writer.h"

namespace {

constexpr const char* kUsage = "usage: graph-gallery [--background COLOUR] (-o OUT.png | --window)";

int Fail(const std::string& message) {
  std::fprintf(stderr, "graph-gallery: %s\n", message.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  bool window = false;
  int background = -1;  // as it is: black
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--window") {
      window = true;
      continue;
    }
    if (arg != "-o" && arg != "--background")
      return Fail("unknown argument '" + std::string(arg) + "'; " + kUsage);
    if (i + 1 == argc) return Fail(std::string(arg) + " needs a value; " + kUsage);
    const std::string_view value = argv[++i];
    if (arg == "-o") {
      out = value;
      if (out.empty()) return Fail(std::string("-o needs a file name; ") + kUsage);
      continue;
    }
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), background);
    if (ec != std::errc() || end != value.data() + value.size() || background < 0 ||
        background > 15)
      return Fail("bad colour '" + std::string(value) + "', expected 0 to 15");
  }
  if (out.empty() == !window) return Fail(std::string("one of -o and --window; ") + kUsage);

  int16_t driver = window ? Detect : MemoryDriver;
  int16_t mode = window ? 0 : MemoryMode(gallery::kWidth, gallery::kHeight);
  InitGraph(driver, mode, "");
  if (const int16_t r = GraphResult(); r != GrOk)
    return Fail("cannot open graphics: " + GraphErrorMsg(r));
  gallery::DrawGallery();
  if (window) {
    char line[256];
    if (std::fgets(line, sizeof line, stdin) != nullptr && background >= 0) {
      SetBkColor(static_cast<uint16_t>(background));
      const bool entered = std::fgets(line, sizeof line, stdin) != nullptr;  // or the input ended
      (void)entered;
    }
    CloseGraph();
    return 0;
  }
  if (background >= 0) SetBkColor(static_cast<uint16_t>(background));
  const std::string error = WritePalettePng(GetSurfaceView(), out);
  CloseGraph();
  if (!error.empty()) return Fail(error);
  return 0;
}
