#pragma once
// Keys are known by Mac virtual key codes (JIS keyboard, 0..127): stored key assignments keep
// them, so the program maps Qt's key events onto them. Modifiers: Ctrl is Control, Alt is
// Option, Meta/Super is Command, Shift is Shift.

#include <QObject>
#include <QPointer>
#include <QSet>
#include <Qt>
#include <bitset>
#include <optional>

class QKeyEvent;

namespace fw {

namespace mackey {
inline constexpr int Return = 0x24, Tab = 0x30, Space = 0x31, Delete = 0x33, Escape = 0x35;
inline constexpr int Command = 0x37, Shift = 0x38, CapsLock = 0x39, Option = 0x3A, Control = 0x3B;
inline constexpr int Fn = 0x3F, KeypadEnter = 0x4C, Help = 0x72, Home = 0x73, PageUp = 0x74;
inline constexpr int ForwardDelete = 0x75, End = 0x77, PageDown = 0x79;
inline constexpr int Left = 0x7B, Right = 0x7C, Down = 0x7D, Up = 0x7E;
} // namespace mackey

// The KeyComboCode weights of the modifiers.
inline constexpr int kComboCommand = 512, kComboControl = 1024, kComboOption = 2048, kComboShift = 4096;

// The Mac key code of a key event, or -1 for a key that has none. The physical key (XKB scan
// code) decides where the platform gives one; otherwise the Qt key and the keypad flag.
int macKeyCode(const QKeyEvent *e);
int macKeyFromQtKey(int qtKey, Qt::KeyboardModifiers mods);
int macKeyFromScanCode(quint32 xkbKeycode);
// The KeyComboCode of a key event: the key's code plus the weights of the modifiers; -1 when the
// key is a modifier itself or has no code.
int keyComboCode(const QKeyEvent *e);
int comboModifiers(Qt::KeyboardModifiers mods);

// Which keys are held now, tracked from the application's own key events. A release can go to a
// window that has just closed, to another application or nowhere, so held non-modifier keys are
// forgotten whenever a window opens, closes or loses the focus, and everything when the
// application does; where the platform can tell (X11), readKeyboard() asks the keyboard itself.
class KeyState : public QObject {
public:
    static KeyState &instance();
    // Starts watching the application's events; safe to call more than once.
    static void install();

    bool isDown(int macCode) const;
    // Shift/Option/Command/Control held now, as tracked from key events (a modifier pressed while
    // another application had the focus is learnt from the next key event's flags).
    Qt::KeyboardModifiers modifiers() const;
    // Whether a modifier is held for the command being run: as the input event that gave it
    // carried it, or as tracked from key events. The one way commands read Shift and Option.
    static bool held(Qt::KeyboardModifier m);

    // Takes the keys the keyboard holds now as the state, where the platform can tell (X11);
    // elsewhere returns false and keeps what key events told.
    bool readKeyboard();

    // Keys held for a key capture must not act on any window. From beginCapture() on, every key
    // event is kept from the widgets; after endCapture(), the events of the keys pressed
    // meanwhile and of the keys held then, each until its release (an auto-repeat is no
    // release). A fresh press of such a key means its release went elsewhere: it acts as usual.
    // The capture ends by itself when its owner goes.
    void beginCapture(QObject *owner);
    void endCapture();
    bool capturing() const { return !m_captureOwner.isNull(); }
    bool keepingKeysBack() const { return capturing() || !m_keptBack.isEmpty(); }

    // For tests and for code that learns of keys another way. clear() forgets every key, also
    // those kept back after a capture.
    void press(int macCode);
    void release(int macCode);
    void clear();
    // Forgets the held keys other than the modifiers (whose state every key event carries).
    void forgetKeys();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyState() = default;
    void syncModifiers(Qt::KeyboardModifiers mods);
    bool keepBack(QEvent *event);
    std::bitset<128> m_down;
    QPointer<QObject> m_captureOwner;
    QSet<int> m_keptBack; // keys by keyId()
    // The kept-back key whose release came last after the keyboard let it go, with that event's
    // time: an auto-repeat's press of the same moment may still be on its way.
    struct LetGo {
        int id;
        quint64 time;
    };
    std::optional<LetGo> m_letGo;
};

} // namespace fw
