// testsheet-png: draws the test sheet offscreen and saves it as a PNG.
//   testsheet-png [--size WxH] -o OUT.png
// Font files are looked up in the current directory, as the program does.
#include <graph/graph.h>
#include <graph/offscreen.h>

#include <charconv>
#include <csignal>
#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <string_view>

#include "png_writer.h"
#include "sheet.h"

namespace {

constexpr const char* kUsage = "usage: testsheet-png [--size WxH] -o OUT.png";

int Fail(const std::string& message) {
  std::fprintf(stderr, "testsheet-png: %s\n", message.c_str());
  return 2;
}

bool ParseDimension(std::string_view text, int& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && out >= 1 && out <= 32767;
}

bool ParseSize(std::string_view text, int& width, int& height) {
  const size_t x = text.find('x');
  return x != std::string_view::npos && ParseDimension(text.substr(0, x), width) &&
         ParseDimension(text.substr(x + 1), height);
}

int Run(int argc, char** argv) {
  int width = 1280, height = 559;
  std::string out;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if ((arg == "--size" || arg == "-o") && i + 1 == argc)
      return Fail(std::string(arg) + " needs a value; " + kUsage);
    if (arg == "--size") {
      if (!ParseSize(argv[++i], width, height))
        return Fail("bad size '" + std::string(argv[i]) + "', expected WxH such as 1280x559");
    } else if (arg == "-o") {
      out = argv[++i];
      if (out.empty()) return Fail("-o needs a file name; " + std::string(kUsage));
    } else {
      return Fail("unknown argument '" + std::string(arg) + "'; " + kUsage);
    }
  }
  if (out.empty()) return Fail(std::string("no output file; ") + kUsage);

  int16_t driver = MemoryDriver;
  int16_t mode = MemoryMode(static_cast<int16_t>(width), static_cast<int16_t>(height));
  InitGraph(driver, mode, "");
  if (const int16_t r = GraphResult(); r == GrNoLoadMem)
    return Fail("not enough memory for a " + std::to_string(width) + "x" + std::to_string(height) +
                " sheet");
  else if (r != GrOk)
    return Fail("cannot open graphics: error " + std::to_string(r));
  sheet::DrawSheet();
  const std::string error = WritePalettePng(GetSurfaceView(), out);
  CloseGraph();
  if (!error.empty()) return Fail(error);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef SIGXFSZ
  // Past a file size limit a write fails (EFBIG) instead of killing the
  // program, so the temporary file is removed and the reason told.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
  try {
    return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    return Fail("not enough memory");
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
}
