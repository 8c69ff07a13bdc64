#pragma once
// A click brings its window to the front. The toolkit makes a clicked window the active one, but
// without a window manager nothing raises it: it stays behind the window it was under, and its
// menu bar, which now acts on it, acts on a document the person does not see. Window managers
// raise a clicked window; so does the program, for its own windows, once this is installed.

namespace fw {

// From now on a mouse press in any window of the program (not a menu's, not a tip's) raises that
// window. Installed once for the application; later calls do nothing.
void bringClickedWindowsToFront();

} // namespace fw
