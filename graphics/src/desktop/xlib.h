// Xlib's headers, which the desktop's files include through here alone: Xlib
// defines Status as a macro for int, which would make the library's own
// Status (base/status.h) an int wherever it came after. Once Xlib's calls
// are declared the macro goes; the int they return is written as int.
#pragma once

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#ifdef GRAPH_HAVE_XSHM
#include <X11/extensions/XShm.h>
#endif

#undef Status
