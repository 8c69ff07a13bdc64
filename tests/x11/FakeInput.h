#pragma once
// The X server's test extension (XTEST) as the tests' keyboard and mouse: keys pressed and let
// go, the pointer moved and its first button clicked, as the devices themselves do, so that the
// server routes each to the window it would route a person's input to.
#include <cstdint>

namespace xserver {
// X key codes of the keys the tests press (evdev codes + 8).
constexpr uint8_t kEscape = 9, kControl = 37, kReturn = 36, kA = 38, kS = 39, kB = 56, kC = 54, kK = 45;
} // namespace xserver

#if __has_include(<xcb/xcbext.h>)
#include "x11/XServer.h"

#include <QDeadlineTimer>
#include <QPoint>
#include <QTest>
#include <QThread>
#include <cstdlib>
#include <initializer_list>
#include <sys/uio.h>
#include <xcb/xcbext.h>

namespace xserver {

class FakeInput {
public:
    FakeInput()
    {
        c_ = xConnection();
        const xcb_query_extension_reply_t *ext = c_ ? xcb_get_extension_data(c_, &extension_) : nullptr;
        usable_ = ext && ext->present;
    }
    bool usable() const { return usable_; }

protected:
    // The FakeInput request: an event type (2 KeyPress, 3 KeyRelease, 4 ButtonPress,
    // 5 ButtonRelease, 6 MotionNotify), its key code or button, and the pointer's place.
    void send(uint8_t type, uint8_t detail, QPoint at = {})
    {
        struct {
            uint8_t major, minor;
            uint16_t length;
            uint8_t type, detail;
            uint8_t pad0[2];
            uint32_t time, root;
            uint8_t pad1[8];
            int16_t rootX, rootY;
            uint8_t pad2[7];
            uint8_t deviceid;
        } req{};
        static_assert(sizeof req == 36);
        req.type = type;
        req.detail = detail;
        req.rootX = int16_t(at.x());
        req.rootY = int16_t(at.y());
        iovec parts[4] = {};
        parts[2].iov_base = &req;
        parts[2].iov_len = sizeof req;
        const xcb_protocol_request_t proto = {2, &extension_, 2 /* FakeInput */, 1};
        xcb_send_request(c_, 0, parts + 2, &proto);
        xcb_flush(c_);
    }
    xcb_connection_t *c_ = nullptr;

private:
    bool usable_ = false;
    static inline xcb_extension_t extension_ = {"XTEST", 0};
};

// Keys pressed and let go at the keyboard (X key codes: evdev codes + 8).
class FakeKeyboard : public FakeInput {
public:
    void press(uint8_t keycode) { send(2, keycode); }
    void release(uint8_t keycode) { send(3, keycode); }
    void tap(uint8_t keycode)
    {
        press(keycode);
        release(keycode);
    }
    // Whether the server's keyboard holds the key now (the server may take its time with a
    // request on a busy machine).
    bool holds(uint8_t keycode) const
    {
        xcb_query_keymap_reply_t *r = xcb_query_keymap_reply(c_, xcb_query_keymap(c_), nullptr);
        const bool down = r && (r->keys[keycode / 8] & (1u << (keycode % 8)));
        std::free(r);
        return down;
    }
    // Waits until the keyboard holds, or has let go, each of the keys (at most patience ms: it
    // ends as soon as they do, so only a failure or a very busy machine waits that long).
    // With events, the program reads the key events meanwhile; without, they wait for it, as for
    // a program busy elsewhere.
    bool waitUntil(std::initializer_list<uint8_t> keys, bool down, bool events = true, int patience = 30000) const
    {
        const auto done = [&] {
            for (uint8_t k : keys)
                if (holds(k) != down)
                    return false;
            return true;
        };
        if (events)
            return QTest::qWaitFor(done, patience);
        QDeadlineTimer deadline(patience);
        while (!done()) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(5);
        }
        return true;
    }
};

// The pointer moved to a place on the screen, and its first button pressed and let go there.
class FakeMouse : public FakeInput {
public:
    void moveTo(QPoint p) { send(6, 0, p); }
    void clickAt(QPoint p, uint8_t button = 1)
    {
        moveTo(p);
        send(4, button, p);
        send(5, button, p);
    }
};

} // namespace xserver
#endif
