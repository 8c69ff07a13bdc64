#include "fw/MessageDialog.h"

#include "fw/Fonts.h"
#include "fw/Testing.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace fw {

namespace {

int g_beeps = 0;

// A message box in which Escape and the window's close button always mean "cancel", even when
// the only button shown is the action button (QMessageBox would click that one).
class Box : public QMessageBox {
public:
    using QMessageBox::QMessageBox;
    bool dismissed = false;

protected:
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
            dismissed = true;
            QDialog::reject();
            return;
        }
        QMessageBox::keyPressEvent(e);
    }
    void closeEvent(QCloseEvent *e) override
    {
        dismissed = true;
        QDialog::closeEvent(e);
    }
};

QMessageBox::Icon toQt(MessageDialog::Icon i)
{
    switch (i) {
    case MessageDialog::NoIcon: return QMessageBox::NoIcon;
    case MessageDialog::Note: return QMessageBox::Information;
    case MessageDialog::Caution: return QMessageBox::Warning;
    case MessageDialog::Stop: return QMessageBox::Critical;
    case MessageDialog::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Qt narrows a message box to its shortest text and wraps the rest at any character, which
// breaks short Japanese sentences mid-word. Each line of the message and of the explanation is
// kept whole up to a width a box may reasonably take; only longer lines wrap.
void keepLinesWhole(QMessageBox &box)
{
    const int limit = 560;
    box.setFont(dialogFont());
    for (const char *name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
        auto *label = box.findChild<QLabel *>(QString::fromLatin1(name));
        if (!label)
            continue;
        const QFontMetrics fm(label->font());
        int widest = 0;
        for (const QString &line : label->text().split(QLatin1Char('\n')))
            widest = std::max(widest, fm.horizontalAdvance(line));
        label->setMinimumWidth(std::min(widest + 2, limit));
    }
}

} // namespace

MessageDialog::MessageDialog()
{
    ActionButton = {QStringLiteral("OK"), true};
    CancelButton = {QStringLiteral("キャンセル"), false};
    AlternateActionButton = {QStringLiteral("保存しない"), false};
}

MessageDialog::Result MessageDialog::ShowModal()
{
    return ShowModalWithin(nullptr);
}

MessageDialog::Result MessageDialog::ShowModalWithin(QWidget *owner)
{
    Box box(owner);
    box.setIcon(toQt(icon));
    box.setWindowTitle(Title.isEmpty() ? QApplication::applicationDisplayName() : Title);
    box.setText(Message);
    box.setInformativeText(Explanation);
    box.setTextFormat(Qt::PlainText);
    keepLinesWhole(box);
    QPushButton *action = box.addButton(ActionButton.Caption, QMessageBox::AcceptRole);
    QPushButton *cancel = nullptr, *alternate = nullptr;
    if (CancelButton.Visible)
        cancel = box.addButton(CancelButton.Caption, QMessageBox::RejectRole);
    if (AlternateActionButton.Visible)
        alternate = box.addButton(AlternateActionButton.Caption, QMessageBox::DestructiveRole);
    box.setDefaultButton(action);
    if (cancel)
        box.setEscapeButton(cancel);
    box.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);

    Dismissed = false;
    auto resultOf = [&]() {
        Dismissed = box.dismissed;
        if (box.dismissed)
            return Cancel;
        if (box.clickedButton() == action)
            return Action;
        if (alternate && box.clickedButton() == alternate)
            return Alternate;
        return Cancel;
    };

    if (testing::scripted()) {
        testing::Request r;
        r.kind = QStringLiteral("message");
        r.widget = &box;
        r.title = Title;
        r.message = Message;
        r.explanation = Explanation;
        r.buttons << ActionButton.Caption;
        if (cancel)
            r.buttons << CancelButton.Caption;
        if (alternate)
            r.buttons << AlternateActionButton.Caption;
        const auto a = testing::take(r);
        if (!a)
            return Cancel;
        if (a->act) {
            a->act(&box);
            if (a->button < 0 || box.dismissed)
                return resultOf();
        }
        switch (a->button) {
        case Action: return Action;
        case Alternate: return alternate ? Alternate : Cancel;
        default: return Cancel;
        }
    }
    box.exec();
    return resultOf();
}

void MsgBox(const QString &message, QWidget *owner)
{
    QMessageBox box(QMessageBox::Information, QApplication::applicationDisplayName(), message,
                    QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    keepLinesWhole(box);
    box.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);
    if (testing::scripted()) {
        testing::Request r;
        r.kind = QStringLiteral("alert");
        r.widget = &box;
        r.message = message;
        r.buttons << QStringLiteral("OK");
        testing::take(r);
        return;
    }
    box.exec();
}

void Beep()
{
    ++g_beeps;
    QApplication::beep();
}

int beepCount()
{
    return g_beeps;
}

void resetBeepCount()
{
    g_beeps = 0;
}

} // namespace fw
