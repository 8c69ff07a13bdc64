#include "fw/KeyMap.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>
#include <optional>
#include <unordered_map>

#ifdef QUELMO_HAVE_XCB
#include <cstdlib>
#include <xcb/xcb.h>
#endif

namespace fw {

namespace {

// Linux input (evdev) codes by physical position, to the Mac code of the key at that place on a
// JIS keyboard. XKB key codes are evdev + 8.
const std::unordered_map<quint32, int> &evdevTable()
{
    static const std::unordered_map<quint32, int> t = {
        {1, 0x35},  {2, 0x12},  {3, 0x13},  {4, 0x14},  {5, 0x15},  {6, 0x17},  {7, 0x16},
        {8, 0x1A},  {9, 0x1C},  {10, 0x19}, {11, 0x1D}, {12, 0x1B}, {13, 0x18}, {14, 0x33},
        {15, 0x30}, {16, 0x0C}, {17, 0x0D}, {18, 0x0E}, {19, 0x0F}, {20, 0x11}, {21, 0x10},
        {22, 0x20}, {23, 0x22}, {24, 0x1F}, {25, 0x23}, {26, 0x21}, {27, 0x1E}, {28, 0x24},
        {29, 0x3B}, {30, 0x00}, {31, 0x01}, {32, 0x02}, {33, 0x03}, {34, 0x05}, {35, 0x04},
        {36, 0x26}, {37, 0x28}, {38, 0x25}, {39, 0x29}, {40, 0x27}, {41, 0x32}, {42, 0x38},
        {43, 0x2A}, {44, 0x06}, {45, 0x07}, {46, 0x08}, {47, 0x09}, {48, 0x0B}, {49, 0x2D},
        {50, 0x2E}, {51, 0x2B}, {52, 0x2F}, {53, 0x2C}, {54, 0x38}, {55, 0x43}, {56, 0x3A},
        {57, 0x31}, {58, 0x39}, {59, 0x7A}, {60, 0x78}, {61, 0x63}, {62, 0x76}, {63, 0x60},
        {64, 0x61}, {65, 0x62}, {66, 0x64}, {67, 0x65}, {68, 0x6D}, {69, 0x47}, {71, 0x59},
        {72, 0x5B}, {73, 0x5C}, {74, 0x4E}, {75, 0x56}, {76, 0x57}, {77, 0x58}, {78, 0x45},
        {79, 0x53}, {80, 0x54}, {81, 0x55}, {82, 0x52}, {83, 0x41}, {87, 0x67}, {88, 0x6F},
        {89, 0x5E}, {92, 0x68}, {93, 0x68}, {94, 0x66}, {95, 0x5F}, {96, 0x4C}, {97, 0x3B},
        {98, 0x4B}, {100, 0x3A}, {102, 0x73}, {103, 0x7E}, {104, 0x74}, {105, 0x7B},
        {106, 0x7C}, {107, 0x77}, {108, 0x7D}, {109, 0x79}, {110, 0x72}, {111, 0x75},
        {117, 0x51}, {121, 0x5F}, {122, 0x68}, {123, 0x66}, {124, 0x5D}, {125, 0x37},
        {126, 0x37}, {138, 0x72}, {183, 0x69}, {184, 0x6B}, {185, 0x71},
    };
    return t;
}

const std::unordered_map<int, int> &qtKeyTable()
{
    static const std::unordered_map<int, int> t = {
        {Qt::Key_A, 0x00}, {Qt::Key_S, 0x01}, {Qt::Key_D, 0x02}, {Qt::Key_F, 0x03}, {Qt::Key_H, 0x04},
        {Qt::Key_G, 0x05}, {Qt::Key_Z, 0x06}, {Qt::Key_X, 0x07}, {Qt::Key_C, 0x08}, {Qt::Key_V, 0x09},
        {Qt::Key_B, 0x0B}, {Qt::Key_Q, 0x0C}, {Qt::Key_W, 0x0D}, {Qt::Key_E, 0x0E}, {Qt::Key_R, 0x0F},
        {Qt::Key_Y, 0x10}, {Qt::Key_T, 0x11}, {Qt::Key_1, 0x12}, {Qt::Key_2, 0x13}, {Qt::Key_3, 0x14},
        {Qt::Key_4, 0x15}, {Qt::Key_6, 0x16}, {Qt::Key_5, 0x17}, {Qt::Key_AsciiCircum, 0x18},
        {Qt::Key_9, 0x19}, {Qt::Key_7, 0x1A}, {Qt::Key_Minus, 0x1B}, {Qt::Key_8, 0x1C},
        {Qt::Key_0, 0x1D}, {Qt::Key_BracketLeft, 0x1E}, {Qt::Key_O, 0x1F}, {Qt::Key_U, 0x20},
        {Qt::Key_At, 0x21}, {Qt::Key_I, 0x22}, {Qt::Key_P, 0x23}, {Qt::Key_Return, 0x24},
        {Qt::Key_L, 0x25}, {Qt::Key_J, 0x26}, {Qt::Key_Colon, 0x27}, {Qt::Key_K, 0x28},
        {Qt::Key_Semicolon, 0x29}, {Qt::Key_BracketRight, 0x2A}, {Qt::Key_Comma, 0x2B},
        {Qt::Key_Slash, 0x2C}, {Qt::Key_N, 0x2D}, {Qt::Key_M, 0x2E}, {Qt::Key_Period, 0x2F},
        {Qt::Key_Tab, 0x30}, {Qt::Key_Backtab, 0x30}, {Qt::Key_Space, 0x31},
        {Qt::Key_Backspace, 0x33}, {Qt::Key_Escape, 0x35}, {Qt::Key_Meta, 0x37},
        {Qt::Key_Super_L, 0x37}, {Qt::Key_Super_R, 0x37}, {Qt::Key_Shift, 0x38},
        {Qt::Key_CapsLock, 0x39}, {Qt::Key_Alt, 0x3A}, {Qt::Key_AltGr, 0x3A}, {Qt::Key_Control, 0x3B},
        {Qt::Key_Enter, 0x4C}, {Qt::Key_Clear, 0x47}, {Qt::Key_yen, 0x5D}, {Qt::Key_Underscore, 0x5E},
        {Qt::Key_Backslash, 0x5E}, {Qt::Key_F5, 0x60}, {Qt::Key_F6, 0x61}, {Qt::Key_F7, 0x62},
        {Qt::Key_F3, 0x63}, {Qt::Key_F8, 0x64}, {Qt::Key_F9, 0x65}, {Qt::Key_Eisu_toggle, 0x66},
        {Qt::Key_Muhenkan, 0x66}, {Qt::Key_F11, 0x67}, {Qt::Key_Kana_Lock, 0x68},
        {Qt::Key_Henkan, 0x68}, {Qt::Key_Hiragana_Katakana, 0x68}, {Qt::Key_F13, 0x69},
        {Qt::Key_F14, 0x6B}, {Qt::Key_F10, 0x6D}, {Qt::Key_F12, 0x6F}, {Qt::Key_F15, 0x71},
        {Qt::Key_Help, 0x72}, {Qt::Key_Insert, 0x72}, {Qt::Key_Home, 0x73}, {Qt::Key_PageUp, 0x74},
        {Qt::Key_Delete, 0x75}, {Qt::Key_F4, 0x76}, {Qt::Key_End, 0x77}, {Qt::Key_F2, 0x78},
        {Qt::Key_PageDown, 0x79}, {Qt::Key_F1, 0x7A}, {Qt::Key_Left, 0x7B}, {Qt::Key_Right, 0x7C},
        {Qt::Key_Down, 0x7D}, {Qt::Key_Up, 0x7E},
        // Shifted symbols of the JIS layout, by the key that carries them.
        {Qt::Key_Exclam, 0x12}, {Qt::Key_QuoteDbl, 0x13}, {Qt::Key_NumberSign, 0x14},
        {Qt::Key_Dollar, 0x15}, {Qt::Key_Percent, 0x17}, {Qt::Key_Ampersand, 0x16},
        {Qt::Key_Apostrophe, 0x1A}, {Qt::Key_ParenLeft, 0x1C}, {Qt::Key_ParenRight, 0x19},
        {Qt::Key_Equal, 0x1B}, {Qt::Key_AsciiTilde, 0x18}, {Qt::Key_Bar, 0x5D},
        {Qt::Key_QuoteLeft, 0x21}, {Qt::Key_BraceLeft, 0x1E}, {Qt::Key_Plus, 0x29},
        {Qt::Key_Asterisk, 0x27}, {Qt::Key_BraceRight, 0x2A}, {Qt::Key_Less, 0x2B},
        {Qt::Key_Greater, 0x2F}, {Qt::Key_Question, 0x2C},
    };
    return t;
}

const std::unordered_map<int, int> &keypadTable()
{
    static const std::unordered_map<int, int> t = {
        {Qt::Key_0, 0x52}, {Qt::Key_1, 0x53}, {Qt::Key_2, 0x54}, {Qt::Key_3, 0x55},
        {Qt::Key_4, 0x56}, {Qt::Key_5, 0x57}, {Qt::Key_6, 0x58}, {Qt::Key_7, 0x59},
        {Qt::Key_8, 0x5B}, {Qt::Key_9, 0x5C}, {Qt::Key_Period, 0x41}, {Qt::Key_Asterisk, 0x43},
        {Qt::Key_Plus, 0x45}, {Qt::Key_Clear, 0x47}, {Qt::Key_Slash, 0x4B}, {Qt::Key_Enter, 0x4C},
        {Qt::Key_Minus, 0x4E}, {Qt::Key_Equal, 0x51}, {Qt::Key_Comma, 0x5F},
        // Keypad navigation keys with Num Lock off.
        {Qt::Key_Home, 0x59}, {Qt::Key_Up, 0x5B}, {Qt::Key_PageUp, 0x5C}, {Qt::Key_Left, 0x56},
        {Qt::Key_Right, 0x58}, {Qt::Key_End, 0x53}, {Qt::Key_Down, 0x54}, {Qt::Key_PageDown, 0x55},
        {Qt::Key_Insert, 0x52}, {Qt::Key_Delete, 0x41},
    };
    return t;
}

bool isModifierCode(int code)
{
    return code == mackey::Command || code == mackey::Shift || code == mackey::Option
           || code == mackey::Control || code == mackey::CapsLock || code == mackey::Fn;
}

// A key as the capture keeps it back: its Mac code, or past them the Qt key for one without.
int keyId(const QKeyEvent *e)
{
    const int code = macKeyCode(e);
    return code >= 0 ? code : 128 + (e->key() & 0x7FFFFFF);
}

} // namespace

int macKeyFromScanCode(quint32 xkbKeycode)
{
    if (xkbKeycode < 8)
        return -1;
    const auto &t = evdevTable();
    const auto it = t.find(xkbKeycode - 8);
    return it == t.end() ? -1 : it->second;
}

int macKeyFromQtKey(int qtKey, Qt::KeyboardModifiers mods)
{
    if (mods & Qt::KeypadModifier) {
        const auto it = keypadTable().find(qtKey);
        if (it != keypadTable().end())
            return it->second;
    }
    int key = qtKey;
    if (key >= 'a' && key <= 'z')
        key -= 'a' - 'A';
    const auto it = qtKeyTable().find(key);
    return it == qtKeyTable().end() ? -1 : it->second;
}

int macKeyCode(const QKeyEvent *e)
{
    // Only the XKB platforms (xcb, wayland) give evdev-based scan codes.
    static const bool xkb = [] {
        const QString p = QGuiApplication::platformName();
        return p == u"xcb" || p.startsWith(u"wayland");
    }();
    if (xkb && e->nativeScanCode() != 0) {
        const int c = macKeyFromScanCode(e->nativeScanCode());
        if (c >= 0)
            return c;
    }
    return macKeyFromQtKey(e->key(), e->modifiers());
}

int comboModifiers(Qt::KeyboardModifiers mods)
{
    int c = 0;
    if (mods & Qt::MetaModifier)
        c += kComboCommand;
    if (mods & Qt::ControlModifier)
        c += kComboControl;
    if (mods & Qt::AltModifier)
        c += kComboOption;
    if (mods & Qt::ShiftModifier)
        c += kComboShift;
    return c;
}

int keyComboCode(const QKeyEvent *e)
{
    const int code = macKeyCode(e);
    if (code < 0 || isModifierCode(code))
        return -1;
    return code + comboModifiers(e->modifiers());
}

KeyState &KeyState::instance()
{
    static KeyState *s = new KeyState; // lives as long as the process; filters qApp
    return *s;
}

void KeyState::install()
{
    static bool installed = false;
    if (installed || !QCoreApplication::instance())
        return;
    installed = true;
    QCoreApplication::instance()->installEventFilter(&instance());
}

bool KeyState::isDown(int macCode) const
{
    if (macCode < 0 || macCode > 127)
        return false;
    return m_down.test(static_cast<size_t>(macCode));
}

Qt::KeyboardModifiers KeyState::modifiers() const
{
    Qt::KeyboardModifiers m;
    if (isDown(mackey::Shift))
        m |= Qt::ShiftModifier;
    if (isDown(mackey::Control))
        m |= Qt::ControlModifier;
    if (isDown(mackey::Option))
        m |= Qt::AltModifier;
    if (isDown(mackey::Command))
        m |= Qt::MetaModifier;
    return m;
}

void KeyState::press(int macCode)
{
    if (macCode >= 0 && macCode <= 127)
        m_down.set(static_cast<size_t>(macCode));
}

void KeyState::release(int macCode)
{
    if (macCode >= 0 && macCode <= 127)
        m_down.reset(static_cast<size_t>(macCode));
}

void KeyState::clear()
{
    m_down.reset();
    m_keptBack.clear();
    m_letGo.reset();
}

void KeyState::forgetKeys()
{
    for (int code = 0; code < 128; ++code)
        if (!isModifierCode(code))
            m_down.reset(static_cast<size_t>(code));
}

namespace {

// The keys the keyboard holds now, by Mac code, where the platform can tell (X11).
std::optional<std::bitset<128>> keyboardNow()
{
#ifdef QUELMO_HAVE_XCB
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c)
        return std::nullopt;
    xcb_query_keymap_reply_t *r = xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr);
    if (!r)
        return std::nullopt;
    // One bit per X key code; the X key codes are XKB's.
    std::bitset<128> down;
    for (quint32 keycode = 8; keycode < 256; ++keycode) {
        if (!(r->keys[keycode / 8] & (1u << (keycode % 8))))
            continue;
        const int code = macKeyFromScanCode(keycode);
        if (code >= 0)
            down.set(static_cast<size_t>(code));
    }
    std::free(r);
    return down;
#else
    return std::nullopt;
#endif
}

} // namespace

bool KeyState::readKeyboard()
{
    const auto now = keyboardNow();
    if (now)
        m_down = *now;
    return now.has_value();
}

void KeyState::beginCapture(QObject *owner)
{
    install();
    m_captureOwner = owner;
    m_keptBack.clear();
    m_letGo.reset();
}

void KeyState::endCapture()
{
    if (!capturing())
        return;
    m_captureOwner = nullptr;
    // Where the keyboard can tell, it alone says which keys are still down; a press whose
    // release never came to the program is no key held.
    const auto now = keyboardNow();
    const std::bitset<128> down = now ? *now : m_down;
    for (int code = 0; code < 128; ++code) {
        if (down.test(static_cast<size_t>(code)))
            m_keptBack.insert(code);
        else if (now)
            m_keptBack.remove(code);
    }
}

bool KeyState::keepBack(QEvent *event)
{
    auto *ke = static_cast<QKeyEvent *>(event);
    const int id = keyId(ke);
    const bool release = event->type() == QEvent::KeyRelease;
    // A busy program reads a held key's last auto-repeats after the keyboard has let the key go:
    // the repeat's release is kept back below, and its press (flagged as a repeat, or of the
    // same moment as that release, which is how the server sends a repeat) is no fresh press
    // either. A person cannot press a key again within a few milliseconds of letting it go.
    if (!release && m_letGo && m_letGo->id == id) {
        const quint64 t = ke->timestamp();
        const bool repeat = ke->isAutoRepeat()
                            || (t >= m_letGo->time ? t - m_letGo->time : m_letGo->time - t) <= 10;
        if (event->type() == QEvent::KeyPress) {
            m_letGo.reset();
            if (repeat)
                m_keptBack.insert(id);
        }
        if (repeat)
            return true;
    }
    if (!keepingKeysBack())
        return false;
    if (capturing()) {
        if (event->type() == QEvent::KeyPress)
            m_keptBack.insert(id);
        else if (release && !ke->isAutoRepeat())
            m_keptBack.remove(id);
        return true;
    }
    if (!m_keptBack.contains(id))
        return false;
    // The keyboard, where it can tell, decides: the auto-repeat flags of the events are a guess
    // that a busy program gets wrong (a repeat then comes as a release and a fresh press).
    if (id < 128) {
        if (const auto now = keyboardNow()) {
            if (now->test(static_cast<size_t>(id)))
                return true;
            m_keptBack.remove(id);
            if (release)
                m_letGo = LetGo{id, ke->timestamp()};
            return release;
        }
    }
    if (!release && !ke->isAutoRepeat()) {
        // Pressed anew: the release that ended the hold went elsewhere.
        if (event->type() == QEvent::KeyPress)
            m_keptBack.remove(id);
        return false;
    }
    if (release && !ke->isAutoRepeat())
        m_keptBack.remove(id);
    return true;
}

bool KeyState::held(Qt::KeyboardModifier m)
{
    return (QGuiApplication::keyboardModifiers() | instance().modifiers()) & m;
}

void KeyState::syncModifiers(Qt::KeyboardModifiers mods)
{
    // A modifier pressed while another application had the focus is known only from the flags.
    const std::pair<Qt::KeyboardModifier, int> pairs[] = {{Qt::ShiftModifier, mackey::Shift},
                                                          {Qt::ControlModifier, mackey::Control},
                                                          {Qt::AltModifier, mackey::Option},
                                                          {Qt::MetaModifier, mackey::Command}};
    for (const auto &[flag, code] : pairs) {
        if (mods & flag)
            press(code);
        else
            release(code);
    }
}

bool KeyState::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        if (keepBack(event)) {
            event->accept(); // no shortcut either
            return true;
        }
        break;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto *ke = static_cast<QKeyEvent *>(event);
        const int code = macKeyCode(ke);
        if (code >= 0 && !isModifierCode(code))
            syncModifiers(ke->modifiers());
        if (code >= 0) {
            if (event->type() == QEvent::KeyPress)
                press(code);
            else if (!ke->isAutoRepeat())
                release(code);
        }
        if (keepBack(event)) {
            event->accept();
            return true;
        }
        break;
    }
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowDeactivate:
        // A window opening, closing or losing the focus takes the releases of the keys held then
        // away from where they were pressed. Tooltips take no keys.
        if (watched->isWidgetType()) {
            const auto *w = static_cast<const QWidget *>(watched);
            if (w->isWindow() && w->windowType() != Qt::ToolTip)
                forgetKeys();
        }
        break;
    case QEvent::ApplicationDeactivate:
        clear();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace fw
