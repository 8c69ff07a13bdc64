/*
 * Runs one count exchange at a time on a single dialog built on demand. Ask takes or builds the
 * instance, sets the prompt and limit, shows it modally and reads the field back only when
 * accepted_ is set; then Close drops the instance and schedules its deletion. Each way out (the
 * two buttons, Escape, the close box and the scripted answers) sets accepted_ and then hides the
 * dialog, which ends the modal run. acceptCount leaves the dialog open on refused input, so the
 * run ends only on a whole count in range or a cancel.
 */
#include "dialogs/TextInputDialog.h"

#include "common/CautionDialog.h"
#include "fw/Fonts.h"
#include "fw/ModalDialog.h"
#include "fw/core/Val.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

QPointer<TextInputDialog> TextInputDialog::s_instance;

QString TextInputDialog::DefaultPrompt()
{
    return QStringLiteral("行数を入力して下さい。(1〜999)");
}

TextInputDialog *TextInputDialog::Instance(QWidget *owner)
{
    // A live instance is reused as it stands and the owner is then ignored; only a new one takes
    // the owner's top-level window as its parent.
    if (!s_instance)
        s_instance = new TextInputDialog(owner ? owner->window() : nullptr);
    return s_instance;
}

std::optional<QString> TextInputDialog::Ask(const QString &prompt, int32_t most, const QString &tooMany,
                                            QWidget *owner)
{
    TextInputDialog *d = Instance(owner);
    // An empty prompt leaves the label as it is, which after Close's reset is the default row
    // prompt of a fresh dialog.
    if (!prompt.isEmpty())
        d->promptLabel_->setText(prompt);
    d->most_ = most;
    d->tooMany_ = tooMany;
    d->ShowModal();
    std::optional<QString> result;
    // accepted_ and the field are read before Close, because Close schedules the dialog's
    // deletion.
    if (d->accepted_)
        result = d->countField_->text();
    d->Close();
    return result;
}

TextInputDialog::TextInputDialog(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TextInputDialog"));
    setWindowTitle(QString());
    setModal(true);
    resize(240, 115);
    CreateControls();
}

void TextInputDialog::CreateControls()
{
    setFont(fw::dialogFont());

    // Created first, so it is first in the tab order and has the focus when the dialog opens.
    countField_ = new QLineEdit(this);
    countField_->setObjectName(QStringLiteral("countField"));
    countField_->setGeometry(15, 40, 200, 22);
    countField_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    promptLabel_ = new QLabel(DefaultPrompt(), this);
    promptLabel_->setObjectName(QStringLiteral("promptLabel"));
    promptLabel_->setGeometry(20, 15, 200, 20);
    promptLabel_->setTextFormat(Qt::PlainText);
    promptLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    cancelButton_ = new QPushButton(QStringLiteral("キャンセル"), this);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    cancelButton_->setGeometry(52, 75, 82, 20);
    cancelButton_->setAutoDefault(false);

    okButton_ = new QPushButton(QStringLiteral("設定"), this);
    okButton_->setObjectName(QStringLiteral("okButton"));
    okButton_->setGeometry(146, 75, 70, 20);
    okButton_->setDefault(true);

    connect(cancelButton_, &QPushButton::clicked, this, [this] { cancel(); });
    connect(okButton_, &QPushButton::clicked, this, [this] { acceptCount(); });
    countField_->setFocus();
}

void TextInputDialog::cancel()
{
    accepted_ = false;
    hide();
}

void TextInputDialog::acceptCount()
{
    const std::optional<double> n = fw::fieldNumber(countField_->text());
    // A most_ below 1 counts as too many for every input, so nothing passes. With most_ 10, a
    // value of 10.7 truncates to 10 and is taken, 11 is too many, and 0.9 truncates to 0, which is
    // below 1.
    const bool tooMany = most_ < 1 || (n && std::trunc(*n) > most_);
    if (!n || std::trunc(*n) < 1 || tooMany) {
        // The caller's tooMany text is used only for a count over most_; a non-number or a count
        // below 1 gets the range message, e.g. "1〜10の数を入力して下さい。" for most_ 10.
        Globals::gShowCaution(this,
                              tooMany && !tooMany_.isEmpty()
                                  ? tooMany_
                                  : QStringLiteral("1〜%1の数を入力して下さい。").arg(most_),
                              QString());
        // The refused text is selected so the next keys replace it; accepted_ is left unchanged
        // and the dialog stays shown.
        countField_->setFocus();
        countField_->selectAll();
        return;
    }
    // The text is rewritten in ASCII before hiding, so Ask hands back ASCII digits.
    countField_->setText(fw::asciiNumberText(countField_->text()));
    accepted_ = true;
    hide();
}

// Escape and the window's close box count as "キャンセル".
void TextInputDialog::reject()
{
    cancel();
    // accepted_ is cleared first so that Ask sees a cancel; QDialog::reject then ends the modal
    // run.
    QDialog::reject();
}

void TextInputDialog::ShowModal()
{
    // Focus is set both before showing and once shown, so typing goes to the field.
    countField_->setFocus();
    fw::ModalScript script;
    script.message = promptLabel_->text();
    script.buttons = {cancelButton_->text(), okButton_->text()};
    script.onScreen = true;
    script.shown = [this] { countField_->setFocus(); };
    // The plain scripted answer: type the text, press "設定".
    script.accept = [this](const QString &text) {
        countField_->setText(text);
        acceptCount();
    };
    // A scripted cancel takes the same path as the "キャンセル" button.
    script.reject = [this] { cancel(); };
    fw::ExecModal(this, script);
}

void TextInputDialog::Close()
{
    // Forgotten at once, so that a use right after this one gets a fresh dialog even before
    // the event loop has deleted this one. (Not WA_DeleteOnClose: exec() would then delete the
    // dialog before the caller has read it back.)
    if (s_instance == this)
        s_instance = nullptr;
    // Hidden now; the deletion waits for the event loop.
    hide();
    deleteLater();
}
