// What the library leaves of the process after its window has come and gone:
// the X error and I/O error handlers and standard error are the program's
// own again.
// Prints "ok" and ends with 0, or says what changed and ends with 1.
#include <X11/Xlib.h>
#include <graph/graph.h>
#include <sys/stat.h>

#include <cstdio>

namespace {

int ProgramsOwnHandler(Display*, XErrorEvent*) {
  return 0;
}

int ProgramsOwnIOHandler(Display*) {
  return 0;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

int main() {
  XSetErrorHandler(ProgramsOwnHandler);
  XSetIOErrorHandler(ProgramsOwnIOHandler);
  struct stat error_before {};
  fstat(2, &error_before);

  int16_t driver = Detect, mode = 0;
  InitGraph(driver, mode, "");
  const bool opened = GraphResult() == GrOk;
  struct stat error_during {};
  fstat(2, &error_during);
  CloseGraph();

  struct stat error_after {};
  fstat(2, &error_after);
  const bool handler_back = XSetErrorHandler(nullptr) == ProgramsOwnHandler;
  const bool io_handler_back = XSetIOErrorHandler(nullptr) == ProgramsOwnIOHandler;
  const char* problem = !opened                                 ? "no window opened"
                        : !handler_back                         ? "another X error handler"
                        : !io_handler_back                      ? "another X I/O error handler"
                        : !SameFile(error_before, error_during) ? "standard error redirected"
                        : !SameFile(error_before, error_after)  ? "standard error changed"
                                                                : nullptr;
  std::puts(problem ? problem : "ok");
  return problem ? 1 : 0;
}
