// The animation benchmark's floor: a window of the given size and FRAMES
// full-window images put into it through shared memory (MIT-SHM), one after
// another, each waiting for the server's completion event before the image
// is used again (32-bit pixels, the window's own visual). Prints the seconds
// they took, to the completion of the last, the process's CPU seconds, and
// those of the X server with process id SERVER_PID (0 without one). With
// `drawn`, each image is first filled with a colour of its own: the least
// drawing a new full frame takes before it is put.
//   xlib_frames WIDTH HEIGHT FRAMES [SERVER_PID [drawn]]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "process_cpu.h"

int main(int argc, char** argv) {
  if (argc < 4 || argc > 6) return 2;
  const char* server = argc >= 5 ? argv[4] : nullptr;
  const bool drawn = argc == 6 && std::strcmp(argv[5], "drawn") == 0;
  const int width = std::atoi(argv[1]), height = std::atoi(argv[2]), frames = std::atoi(argv[3]);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr || !XShmQueryExtension(display)) return 1;
  const int screen = DefaultScreen(display);
  Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                                      BlackPixel(display, screen), BlackPixel(display, screen));
  XStoreName(display, window, "floor");
  XSelectInput(display, window, StructureNotifyMask);
  XMapWindow(display, window);
  for (XEvent event;;) {
    XNextEvent(display, &event);
    if (event.type == MapNotify) break;
  }
  XShmSegmentInfo segment{};
  XImage* image =
      XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                      ZPixmap, nullptr, &segment, width, height);
  if (image == nullptr) return 1;
  segment.shmid =
      shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
  if (segment.shmid < 0) return 1;
  segment.shmaddr = image->data = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  segment.readOnly = False;
  XShmAttach(display, &segment);
  XSync(display, False);
  shmctl(segment.shmid, IPC_RMID, nullptr);  // gone once both sides detach
  std::memset(image->data, 0, static_cast<size_t>(image->bytes_per_line) * height);
  const int completion = XShmGetEventBase(display) + ShmCompletion;

  const std::clock_t cpu = std::clock();
  const double server_cpu = ProcessCpuSeconds(server);
  const auto start = std::chrono::steady_clock::now();
  const size_t words = static_cast<size_t>(image->bytes_per_line) / 4 * height;
  for (int n = 0; n < frames; ++n) {
    if (drawn) std::fill_n(reinterpret_cast<uint32_t*>(image->data), words, 0x010203u * (n & 63));
    XShmPutImage(display, window, DefaultGC(display, screen), image, 0, 0, 0, 0, width, height,
                 True);
    for (XEvent event;;) {
      XNextEvent(display, &event);
      if (event.type == completion) break;
    }
  }
  std::printf("%.6f %.6f %.6f\n",
              std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
              static_cast<double>(std::clock() - cpu) / CLOCKS_PER_SEC,
              ProcessCpuSeconds(server) - server_cpu);
  XShmDetach(display, &segment);
  image->data = nullptr;  // the segment's, not the image's to free
  XDestroyImage(image);
  shmdt(segment.shmaddr);
  XDestroyWindow(display, window);
  XCloseDisplay(display);
  return 0;
}
