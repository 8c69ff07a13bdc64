#pragma once
// The program's confirmation questions: a caution icon, a message and up to three buttons.

#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

namespace Globals {

// Result of gAskCaution.
enum CautionResult : int32_t {
    CautionAlternate = 0, // the alternate button
    CautionCancel = 1,    // the cancel button, Escape, the window's close button
    CautionAction = 2,    // the action (default) button
};

// owner: the window the question belongs to (window-modal on it), or null (application-modal).
// dismissed: what Escape and the window's close button answer. The cancel result, except for a
// question whose cancel button performs the action (its action button reads "キャンセル"): its
// caller passes CautionAction, so that dismissing the question declines like "キャンセル".
int32_t gAskCaution(QWidget *owner, int32_t buttons, const QString &action, const QString &cancel,
                    const QString &alternate, const QString &message, const QString &explanation,
                    int32_t dismissed = CautionCancel);
void gShowCaution(QWidget *owner, const QString &message, const QString &explanation);

// Whether a question beeps before it shows: the application answers from its preferences for as
// long as it lives (null: no beep).
void setCautionBeepCheck(std::function<bool()> check);

} // namespace Globals
