/*
 * Runs either dialog modally through the scripted seam, with an accepting answer going to save()
 * and a rejecting one to cancel(); Escape and the close box become cancel() only when mayReject()
 * allows.
 */
#include "dialogs/SaveCancelDialog.h"

#include "fw/ModalDialog.h"

#include <QPushButton>

void SaveCancelDialog::showModal(const QPushButton *cancelButton, const QPushButton *saveButton)
{
    fw::ModalScript script;
    script.buttons = {cancelButton->text(), saveButton->text()};
    script.onScreen = true;
    script.accept = [this](const QString &) { save(); };
    script.reject = [this] { cancel(); };
    fw::ExecModal(this, script);
}

void SaveCancelDialog::reject()
{
    if (!mayReject())
        return;
    cancel();
    QDialog::reject();
}
