// The C library's sleeps (sleep, usleep, nanosleep, and with them
// std::this_thread::sleep_for) all come down to emscripten_thread_sleep,
// which spins on the page's one thread: the page would stand still, its
// canvas unpainted and its keys unread, until the sleep ended. The page's
// build links them here instead (--wrap=emscripten_thread_sleep): the program
// waits in the browser's event loop (Asyncify) and the page goes on.
// What the program drew is put on the canvas as it starts to sleep (the
// browser back end's Module.graphBeforeWait), not an animation frame later.
#include <emscripten.h>

// clang-format off
EM_JS(void, graph_page_before_sleep, (), {
  if (Module['graphBeforeWait']) Module['graphBeforeWait']();
})
// clang-format on

void __wrap_emscripten_thread_sleep(double ms) {
  graph_page_before_sleep();
  emscripten_sleep(ms > 0 ? (unsigned)(ms + 0.5) : 0);
}
