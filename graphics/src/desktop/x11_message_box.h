// The library's own message box on X11: a small window with the text and an
// OK button, on a display connection of its own, served on the calling
// thread. It belongs to this process alone: no helper process, so it goes
// when the process goes, however the process ends.
#pragma once

namespace graph::desktop {

// The name of the property that holds the box's whole text (UTF-8), for
// tools that read the screen rather than look at it.
inline constexpr char kMessageProperty[] = "_GRAPH_MESSAGE";

// Shows `text` in a box titled `title` and returns once the user has
// dismissed it (the button, Enter, Escape, or closing the window). False,
// and nothing shown, when there is no X display or no font to show it with.
bool ShowX11MessageBox(const char* title, const char* text) noexcept;

}  // namespace graph::desktop
