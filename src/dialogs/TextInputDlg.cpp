#include "dialogs/TextInputDlg.h"

#include "common/Globals.h"
#include "fw/Fonts.h"
#include "fw/Testing.h"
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
    if (fw::testing::scripted()) {
        fw::testing::Request r;
        r.kind = QStringLiteral("dialog:TextInputDlg");
        r.widget = this;
        r.message = StaticText1->text();
        r.buttons = {PushButton1->text(), PushButton2->text()};
        if (const auto answer = fw::testing::take(r)) {
            // On screen (not modal) while the answer acts, so that keys reach the buttons as
            // they would for a person.
            show();
            EditField1->setFocus();
            if (answer->act)
                answer->act(this);
            else if (answer->button == 1 || answer->button == QDialog::Accepted) {
                // The plain scripted answer: type the text, press "設定".
                EditField1->setText(answer->text);
                PushButton2_Action();
            } else
                PushButton1_Action();
            hide();
        }
        return;
    }
    exec();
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
