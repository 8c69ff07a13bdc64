/*
 * Shows a caution dialog with one to three buttons and turns the button pressed into a
 * CautionResult; whether it beeps first depends on a check the application installs.
 */
#include "common/CautionDialog.h"

#include "fw/MessageDialog.h"

namespace Globals {

namespace {
// A function-local static holds the check for the program's life; until setCautionBeepCheck runs
// it is empty, and no question beeps.
std::function<bool()> &cautionBeepCheck()
{
    static std::function<bool()> check;
    return check;
}
} // namespace

void setCautionBeepCheck(std::function<bool()> check)
{
    cautionBeepCheck() = std::move(check);
}

int32_t gAskCaution(QWidget *owner, int32_t buttons, const QString &action, const QString &cancel,
                    const QString &alternate, const QString &message, const QString &explanation,
                    int32_t dismissed)
{
    fw::MessageDialog d;
    if (cautionBeepCheck() && cautionBeepCheck()())
        fw::Beep();
    d.setIcon(fw::MessageDialog::Caution);
    d.setActionCaption(action);
    // buttons counts the buttons shown: 1 the action alone, 2 adds cancel, 3 adds the alternate
    // too.
    if (buttons > 1) {
        d.setCancelShown(true);
        d.setCancelCaption(cancel);
    }
    if (buttons > 2) {
        d.setAlternateShown(true);
        d.setAlternateCaption(alternate);
    }
    d.setMessage(message);
    d.setExplanation(explanation);
    const auto r = owner ? d.ShowModalWithin(owner) : d.ShowModal();
    // Dismissal is checked before the result, so Escape or the close button answers the caller's
    // dismissed value whatever r holds.
    if (d.dismissed())
        return dismissed;
    switch (r) {
    case fw::MessageDialog::Action: return CautionAction;
    case fw::MessageDialog::Alternate: return CautionAlternate;
    case fw::MessageDialog::Cancel: break;
    }
    return CautionCancel;
}

void gShowCaution(QWidget *owner, const QString &message, const QString &explanation)
{
    gAskCaution(owner, 1, QStringLiteral("OK"), QString(), QString(), message, explanation);
}

} // namespace Globals
