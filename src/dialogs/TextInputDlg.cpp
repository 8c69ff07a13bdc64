#include "dialogs/TextInputDlg.h"

#include "common/CautionDlg.h"
#include "fw/Fonts.h"
#include "fw/ModalDialog.h"
#include "fw/Val.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

QPointer<TextInputDlg> TextInputDlg::s_instance;

QString TextInputDlg::DefaultPrompt()
{
    return QStringLiteral("行数を入力して下さい。(1〜999)");
}

TextInputDlg *TextInputDlg::Instance()
{
    if (!s_instance)
        s_instance = new TextInputDlg();
    return s_instance;
}

std::optional<QString> TextInputDlg::Ask(const QString &prompt, int32_t most, const QString &tooMany)
{
    TextInputDlg *d = Instance();
    if (!prompt.isEmpty())
        d->StaticText1->setText(prompt);
    d->pMost = most;
    d->pTooMany = tooMany;
    d->ShowModal();
    std::optional<QString> result;
    if (d->pReturn)
        result = d->EditField1->text();
    d->Close();
    return result;
}

TextInputDlg::TextInputDlg() : QDialog(nullptr)
{
    setObjectName(QStringLiteral("TextInputDlg"));
    setWindowTitle(QString());
    setModal(true);
    resize(240, 115);
    CreateControls();
}

void TextInputDlg::CreateControls()
{
    setFont(fw::dialogFont());

    // Created first, so it is first in the tab order and has the focus when the dialog opens.
    EditField1 = new QLineEdit(this);
    EditField1->setObjectName(QStringLiteral("EditField1"));
    EditField1->setGeometry(15, 40, 200, 22);
    EditField1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    StaticText1 = new QLabel(DefaultPrompt(), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setGeometry(20, 15, 200, 20);
    StaticText1->setTextFormat(Qt::PlainText);
    StaticText1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    PushButton1 = new QPushButton(QStringLiteral("キャンセル"), this);
    PushButton1->setObjectName(QStringLiteral("PushButton1"));
    PushButton1->setGeometry(52, 75, 82, 20);
    PushButton1->setAutoDefault(false);

    PushButton2 = new QPushButton(QStringLiteral("設定"), this);
    PushButton2->setObjectName(QStringLiteral("PushButton2"));
    PushButton2->setGeometry(146, 75, 70, 20);
    PushButton2->setDefault(true);

    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
    EditField1->setFocus();
}

void TextInputDlg::PushButton1_Action()
{
    pReturn = false;
    hide();
}

void TextInputDlg::PushButton2_Action()
{
    const std::optional<double> n = fw::fieldNumber(EditField1->text());
    const bool tooMany = pMost < 1 || (n && std::trunc(*n) > pMost);
    if (!n || std::trunc(*n) < 1 || tooMany) {
        Globals::gCautionDlg1(this,
                              tooMany && !pTooMany.isEmpty()
                                  ? pTooMany
                                  : QStringLiteral("1〜%1の数を入力して下さい。").arg(pMost),
                              QString());
        EditField1->setFocus();
        EditField1->selectAll();
        return;
    }
    EditField1->setText(fw::asciiNumberText(EditField1->text()));
    pReturn = true;
    hide();
}

// Escape and the window's close box count as "キャンセル".
void TextInputDlg::reject()
{
    PushButton1_Action();
    QDialog::reject();
}

void TextInputDlg::ShowModal()
{
    EditField1->setFocus();
    fw::ModalScript script;
    script.message = StaticText1->text();
    script.buttons = {PushButton1->text(), PushButton2->text()};
    script.onScreen = true;
    script.shown = [this] { EditField1->setFocus(); };
    // The plain scripted answer: type the text, press "設定".
    script.accept = [this](const QString &text) {
        EditField1->setText(text);
        PushButton2_Action();
    };
    script.reject = [this] { PushButton1_Action(); };
    fw::ExecModal(this, script);
}

void TextInputDlg::Close()
{
    // Forgotten at once, so that a use right after this one gets a fresh dialog even before
    // the event loop has deleted this one. (Not WA_DeleteOnClose: exec() would then delete the
    // dialog before the caller has read it back.)
    if (s_instance == this)
        s_instance = nullptr;
    hide();
    deleteLater();
}
