#pragma once
// What asks the person for the window's parts: a one-button message, and the question before a
// step that cannot be undone, both over the window. In tests they are answered through the
// scripted dialogs (fw::testing).

class QString;
class QWidget;

class WindowAsker {
public:
    explicit WindowAsker(QWidget &window) : window_(window) {}
    WindowAsker(const WindowAsker &) = delete;
    WindowAsker &operator=(const WindowAsker &) = delete;

    // The window the questions stand over.
    QWidget &window() const { return window_; }
    // A one-button message with an explanation under it (none when empty).
    void caution(const QString &message, const QString &explanation) const;
    void caution(const QString &message) const;
    // Only "キャンセル" (or dismissing the question) stops the step.
    bool confirmed(const QString &question) const;

private:
    QWidget &window_;
};
