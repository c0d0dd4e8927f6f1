// The C library's sleeps (sleep, usleep, nanosleep, and with them
// std::this_thread::sleep_for) all come down to emscripten_thread_sleep,
// which spins on the page's one thread: the page would stand still, its
// canvas unpainted and its keys unread, until the sleep ended. The page's
// build links them here instead (--wrap=emscripten_thread_sleep): the program
// waits in the browser's event loop (Asyncify) and the page goes on.
#include <emscripten.h>

void __wrap_emscripten_thread_sleep(double ms) {
  emscripten_sleep(ms > 0 ? (unsigned)(ms + 0.5) : 0);
}
