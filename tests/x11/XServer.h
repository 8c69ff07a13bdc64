#pragma once
// The test program's own connection to the X server, for what the server itself tells of the
// program's windows (where it lacks the headers, nothing: the tests that need them skip).
#if __has_include(<xcb/xcb.h>)
#include <QGuiApplication>
#include <cstdlib>
#include <xcb/xcb.h>

namespace xserver {

inline xcb_connection_t *xConnection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The window that has the server's keyboard focus (what `xdotool getwindowfocus` tells).
inline xcb_window_t keyboardFocus()
{
    xcb_connection_t *c = xConnection();
    xcb_get_input_focus_reply_t *r = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const xcb_window_t w = r ? r->focus : xcb_window_t(XCB_WINDOW_NONE);
    free(r);
    return w;
}

} // namespace xserver
#endif
