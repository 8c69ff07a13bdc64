#include "fw/MessageDialog.h"

#include "fw/Fonts.h"
#include "fw/ModalDialog.h"
#include "fw/Testing.h"
#include "fw/WindowPlace.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace fw {

namespace {

#ifndef QUELMO_WITHOUT_TEST_HOOKS
int g_beeps = 0;
#endif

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
    void showEvent(QShowEvent *e) override
    {
        QMessageBox::showEvent(e);
        standClearOfDialog();
    }

private:
    // A message about a small dialog's field (a count out of range) would stand over the dialog's
    // middle, where the prompt and the field are: it stands beside the dialog instead, the
    // person reading what it is about. A document window's messages stay over the window.
    void standClearOfDialog()
    {
        QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
        if (!qobject_cast<QDialog *>(owner) || !owner->isVisible())
            return;
        const QRect d = owner->frameGeometry();
        // Not yet framed: the frame will be as wide as the dialog's.
        const QSize frame = owner->frameGeometry().size() - owner->geometry().size();
        const QSize whole = frameGeometry().size().expandedTo(size() + frame);
        if (!QRect(frameGeometry().topLeft(), whole).intersects(d))
            return;
        QScreen *screen = owner->screen();
        const QRect area = screen ? screen->availableGeometry() : QRect();
        move(placeBeside(whole, d, area, {Side::Below, Side::Above, Side::Right, Side::Left}, frameGeometry().topLeft()));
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

// Characters a line should not start with, and ones it should not end with.
bool noLineStart(QChar c)
{
    return QStringView(u"、。，．・：；？！」』）］｝〉》ー…ぁぃぅぇぉっゃゅょァィゥェォッャュョ,.:;?!)]}").contains(c);
}
bool noLineEnd(QChar c)
{
    return QStringView(u"「『（［｛〈《([{").contains(c);
}

// A line too long for one row of the box, cut into rows of about equal width: Japanese has no
// spaces to wrap at, and Qt's own wrapping leaves the last word or two ("す。") alone on a row.
// A cut prefers to follow punctuation (or to come before "「") near the even point, and never puts
// "。" or "」" at the start of a row.
QString balanced(const QString &line, const QFontMetrics &fm, int limit)
{
    const int total = fm.horizontalAdvance(line);
    if (total <= limit)
        return line;
    const int rows = (total + limit - 1) / limit;
    QString out;
    qsizetype from = 0;
    for (int k = 1; k < rows; ++k) {
        const int target = int(qint64(total) * k / rows);
        qsizetype cut = from;
        while (cut < line.size() && fm.horizontalAdvance(line.left(cut + 1)) <= target)
            ++cut;
        // Within a few characters back, a cut after punctuation or a space reads best.
        for (qsizetype back = cut; back > from && cut - back <= 6; --back) {
            const QChar before = line[back - 1];
            if (before == u'、' || before == u'。' || before == u'」' || before == u'）' || before == u' '
                || line[back] == u'「') {
                cut = back;
                break;
            }
        }
        while (cut < line.size() && (noLineStart(line[cut]) || (cut > from && noLineEnd(line[cut - 1]))))
            ++cut;
        if (cut <= from || cut >= line.size())
            break;
        out += line.mid(from, cut - from) + QLatin1Char('\n');
        from = cut;
    }
    return out + line.mid(from);
}

// A row still wider than limit (a run that offers no place to break) cut where it must be.
QStringList hardCut(const QString &row, const QFontMetrics &fm, int limit)
{
    QStringList out;
    QString rest = row;
    while (fm.horizontalAdvance(rest) > limit) {
        qsizetype cut = 1;
        while (cut < rest.size() && fm.horizontalAdvance(rest.left(cut + 1)) <= limit)
            ++cut;
        if (cut < rest.size() && rest[cut].isLowSurrogate())
            --cut;
        cut = std::max<qsizetype>(cut, 1);
        out << rest.left(cut);
        rest = rest.mid(cut);
    }
    out << rest;
    return out;
}

// Qt narrows a message box to its shortest text and wraps the rest at any character, which
// breaks short Japanese sentences mid-word. Each line of the message and of the explanation is
// kept whole up to a width a box may reasonably take; longer lines are cut into even rows. The
// two texts share the height of the screen the box opens on, less the room its frame, margins
// and buttons take, so that the buttons always stay on the screen.
void keepLinesWhole(QMessageBox &box, QWidget *owner)
{
    const int limit = 560;
    box.setFont(dialogFont());
    QScreen *screen = owner && owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    // What is left of the screen's height after the title bar, the margins and the buttons.
    const int heightBudget = std::max(120, (screen ? screen->availableGeometry().height() : 600) - 200);
    for (const char *name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
        auto *label = box.findChild<QLabel *>(QString::fromLatin1(name));
        if (!label)
            continue;
        const QFontMetrics fm(label->font());
        const qsizetype maxRows = std::max(2, heightBudget / 2 / std::max(1, fm.lineSpacing()));
        // No row holds more than this many characters, so that more need not be measured.
        const qsizetype maxChars = (maxRows + 1) * (limit / std::max(1, fm.averageCharWidth() / 2));
        QStringList rows;
        for (const QString &line : label->text().split(QLatin1Char('\n'))) {
            if (rows.size() > maxRows)
                break;
            for (const QString &row : balanced(line.left(maxChars), fm, limit).split(QLatin1Char('\n')))
                rows << hardCut(row, fm, limit);
        }
        if (rows.size() > maxRows) {
            rows.resize(maxRows - 1);
            rows << QStringLiteral("…");
        }
        const QString text = rows.join(QLatin1Char('\n'));
        if (text != label->text())
            label->setText(text);
        int widest = 0;
        for (const QString &line : text.split(QLatin1Char('\n')))
            widest = std::max(widest, fm.horizontalAdvance(line));
        label->setMinimumWidth(widest + 2);
    }
}

} // namespace

MessageDialog::MessageDialog()
{
    actionButton_ = {QStringLiteral("OK"), true};
    cancelButton_ = {QStringLiteral("キャンセル"), false};
    alternateButton_ = {QStringLiteral("保存しない"), false};
}

MessageDialog::Result MessageDialog::ShowModal()
{
    return ShowModalWithin(nullptr);
}

MessageDialog::Result MessageDialog::ShowModalWithin(QWidget *owner)
{
    const OwnerComesBack back(owner);
    Box box(owner);
    box.setIcon(toQt(icon_));
    box.setWindowTitle(title_.isEmpty() ? QApplication::applicationDisplayName() : title_);
    box.setText(message_);
    box.setInformativeText(explanation_);
    box.setTextFormat(Qt::PlainText);
    keepLinesWhole(box, owner);
    QPushButton *action = box.addButton(actionButton_.Caption, QMessageBox::AcceptRole);
    QPushButton *cancel = nullptr, *alternate = nullptr;
    if (cancelButton_.Visible)
        cancel = box.addButton(cancelButton_.Caption, QMessageBox::RejectRole);
    if (alternateButton_.Visible)
        alternate = box.addButton(alternateButton_.Caption, QMessageBox::DestructiveRole);
    box.setDefaultButton(action);
    if (cancel)
        box.setEscapeButton(cancel);
    box.setWindowModality(owner ? Qt::WindowModal : Qt::ApplicationModal);

    dismissed_ = false;
    auto resultOf = [&]() {
        dismissed_ = box.dismissed;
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
        r.title = title_;
        r.message = message_;
        r.explanation = explanation_;
        r.buttons << actionButton_.Caption;
        if (cancel)
            r.buttons << cancelButton_.Caption;
        if (alternate)
            r.buttons << alternateButton_.Caption;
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
    const OwnerComesBack back(owner);
    QMessageBox box(QMessageBox::Information, QApplication::applicationDisplayName(), message,
                    QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    keepLinesWhole(box, owner);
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

QString shortName(const QString &name, int maxChars)
{
    QString one = name;
    for (QChar &c : one)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    if (one.size() <= maxChars)
        return one;
    // The end of a path names the file, so both ends are kept; a surrogate pair stays whole.
    qsizetype head = (maxChars - 1) / 2, tail = maxChars - 1 - head;
    if (head > 0 && one[head - 1].isHighSurrogate())
        --head;
    if (tail > 0 && one[one.size() - tail].isLowSurrogate())
        --tail;
    return one.left(head) + QStringLiteral("…") + one.right(tail);
}

void Beep()
{
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    ++g_beeps;
#endif
    QApplication::beep();
}

#ifndef QUELMO_WITHOUT_TEST_HOOKS
int beepCount()
{
    return g_beeps;
}

void resetBeepCount()
{
    g_beeps = 0;
}
#endif

} // namespace fw
