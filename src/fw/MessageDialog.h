#pragma once
// The message dialog: an icon, a message, an explanation and up to three buttons (action,
// cancel, alternate). However long its texts, a box never grows past its screen: rows beyond
// what the screen holds are left out, marked "…". With an owner window it is window-modal on that window; without one it is
// application-modal. The result tells which button closed it; Escape and the window's close
// button count as the cancel button. In scripted mode (tests) it asks fw::testing instead
// (kind "message"; Answer::button is a Result value).

#include <QString>

class QWidget;

namespace fw {

struct MessageDialogButton {
    QString Caption;
    bool Visible = false;
};

class MessageDialog {
public:
    enum Icon { NoIcon = -1, Note = 0, Caution = 1, Stop = 2, Question = 3 };
    enum Result { Alternate = 0, Cancel = 1, Action = 2 };

    MessageDialog();

    void setIcon(Icon icon) { icon_ = icon; }
    // The window title; empty (the default) shows the program's name.
    void setTitle(const QString &title) { title_ = title; }
    void setMessage(const QString &message) { message_ = message; }
    void setExplanation(const QString &explanation) { explanation_ = explanation; }
    // The action button is always shown, captioned "OK" unless told.
    void setActionCaption(const QString &caption) { actionButton_.Caption = caption; }
    // The cancel button ("キャンセル") and the alternate button ("保存しない") are hidden unless
    // shown.
    void setCancelShown(bool shown) { cancelButton_.Visible = shown; }
    void setCancelCaption(const QString &caption) { cancelButton_.Caption = caption; }
    void setAlternateShown(bool shown) { alternateButton_.Visible = shown; }
    void setAlternateCaption(const QString &caption) { alternateButton_.Caption = caption; }

    // Set by the Show calls: true when Escape or the window's close button ended the dialog
    // (the result is then Cancel), false when a button was pressed.
    bool dismissed() const { return dismissed_; }

    // Application-modal.
    Result ShowModal();
    // Window-modal on owner (application-modal when owner is null).
    Result ShowModalWithin(QWidget *owner);

private:
    Icon icon_ = Note;
    QString title_;
    QString message_;
    QString explanation_;
    MessageDialogButton actionButton_;
    MessageDialogButton cancelButton_;
    MessageDialogButton alternateButton_;
    bool dismissed_ = false;
};

// A plain notice with one OK button (scripted kind "alert").
void MsgBox(const QString &message, QWidget *owner = nullptr);

// A name (a path, a title) as a message quotes it: on one row, and cut to maxChars characters
// by keeping its start and its end around "…", so that a name from a damaged file reads as a
// name and not as a page. Line breaks and other control characters show as blanks.
QString shortName(const QString &name, int maxChars = 60);

// The system beep.
void Beep();
#ifndef QUELMO_WITHOUT_TEST_HOOKS
// The beeps so far: tests read it, and a build with the tests alone counts them.
int beepCount();
void resetBeepCount();
#endif

} // namespace fw
