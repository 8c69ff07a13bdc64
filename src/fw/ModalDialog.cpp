#include "fw/ModalDialog.h"

#include "fw/Testing.h"

#include <QDialog>
#include <QPointer>

namespace fw {

int ExecModal(QDialog *dialog, const ModalScript &script)
{
    if (!testing::scripted())
        return dialog->exec();
    testing::Request r;
    r.kind = QStringLiteral("dialog:") + dialog->objectName();
    r.widget = dialog;
    r.title = script.title.isEmpty() ? dialog->windowTitle() : script.title;
    r.message = script.message;
    r.buttons = script.buttons;
    const auto answer = testing::take(r);
    if (!answer) {
        if (script.unanswered)
            script.unanswered();
        return QDialog::Rejected;
    }
    // An answer may close (and so schedule the deletion of) the dialog.
    QPointer<QDialog> alive(dialog);
    if (script.onScreen) {
        dialog->show();
        if (script.shown)
            script.shown();
    }
    if (answer->act)
        answer->act(dialog);
    const bool decided = !answer->act || answer->button >= 0;
    const bool accepted = answer->button == QDialog::Accepted;
    if (decided && alive) {
        if (accepted && script.accept)
            script.accept(answer->text);
        else if (!accepted && script.reject)
            script.reject();
    }
    if (alive && alive->isVisible())
        alive->hide();
    return decided && accepted ? QDialog::Accepted : QDialog::Rejected;
}

} // namespace fw
