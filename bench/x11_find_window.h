// The benchmarks' way to find a program's window on the X server: by its
// title, anywhere under a window (the root to search the whole screen).
#pragma once

#include <X11/Xlib.h>

#include <cstring>

inline Window FindWindowTitled(Display* display, Window under, const char* title) {
  char* name = nullptr;
  if (XFetchName(display, under, &name) && name != nullptr) {
    const bool same = std::strcmp(name, title) == 0;
    XFree(name);
    if (same) return under;
  }
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(display, under, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && found == 0; ++i)
      found = FindWindowTitled(display, children[i], title);
    if (children != nullptr) XFree(children);
  }
  return found;
}
