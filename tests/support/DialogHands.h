#pragma once
// A person's hands on a dialog: controls found by their names and used by clicks and keys, as
// someone in front of the dialog would use them.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace hands {

// The named control of the dialog; a failure when there is none.
template <class T = QWidget>
T *control(QWidget *dialog, const char *name)
{
    T *c = dialog->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << "no control " << name;
    return c;
}

// Clicks a button, a check box or a radio button where a click takes: on the box or circle of
// the latter two, which take clicks on themselves and their label only.
inline void click(QWidget *dialog, const char *name)
{
    auto *b = control<QAbstractButton>(dialog, name);
    if (!b)
        return;
    QPoint at = b->rect().center();
    QStyleOptionButton opt;
    opt.initFrom(b);
    if (qobject_cast<QCheckBox *>(b))
        at = b->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, b).center();
    else if (qobject_cast<QRadioButton *>(b))
        at = b->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &opt, b).center();
    QTest::mouseClick(b, Qt::LeftButton, {}, at);
}

// Clicks a check box when it does not show the wanted state.
inline void tick(QWidget *dialog, const char *name, bool on)
{
    auto *b = control<QAbstractButton>(dialog, name);
    if (b && b->isChecked() != on)
        click(dialog, name);
    if (b) {
        EXPECT_EQ(b->isChecked(), on) << name << " did not take the click";
    }
}

// Picks an entry of a pop-up menu by typing its name, as the keyboard search of a closed pop-up
// takes it.
inline void choose(QWidget *dialog, const char *name, const QString &entry)
{
    auto *popup = control<QComboBox>(dialog, name);
    if (!popup)
        return;
    popup->setFocus();
    QTest::keyClicks(popup, entry);
    EXPECT_EQ(popup->currentText(), entry) << name;
}

// Replaces the text of a field: everything selected, then typed over (or deleted).
inline void typeInto(QWidget *dialog, const char *name, const QString &text)
{
    auto *field = control<QLineEdit>(dialog, name);
    if (!field)
        return;
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(field, Qt::Key_Backspace);
    else
        QTest::keyClicks(field, text);
}

// Replaces the text of a field as the input method commits it (full-width digits, kana, kanji:
// text that no single key press gives): everything selected, then the text committed.
inline void commitInto(QWidget *dialog, const char *name, const QString &text)
{
    auto *field = control<QLineEdit>(dialog, name);
    if (!field)
        return;
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(field, &commit);
    EXPECT_EQ(field->text(), text) << name;
}

// Picks the entry of a pop-up menu at row by the keyboard of a closed pop-up: Home, then Down
// until the row is reached (entries whose names no key gives, or several alike).
inline void chooseRow(QWidget *dialog, const char *name, int row)
{
    auto *popup = control<QComboBox>(dialog, name);
    if (!popup)
        return;
    popup->setFocus();
    QTest::keyClick(popup, Qt::Key_Home);
    for (int i = 0; i < row; ++i)
        QTest::keyClick(popup, Qt::Key_Down);
    EXPECT_EQ(popup->currentIndex(), row) << name;
}

// Brings a tab page to the front by a click on its tab.
inline void openTab(QWidget *dialog, const char *name, int index)
{
    auto *tabs = control<QTabWidget>(dialog, name);
    if (!tabs)
        return;
    QTabBar *bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    EXPECT_EQ(tabs->currentIndex(), index) << name;
}

// Brings to the front, by a click on its tab, the tab page that holds the named control.
inline void showPageOf(QWidget *dialog, const char *name)
{
    QWidget *c = control(dialog, name);
    for (QWidget *w = c; w && w != dialog; w = w->parentWidget()) {
        for (QTabWidget *tabs : dialog->findChildren<QTabWidget *>()) {
            const int index = tabs->indexOf(w);
            if (index < 0)
                continue;
            QTabBar *bar = tabs->tabBar();
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
            EXPECT_EQ(tabs->currentIndex(), index) << name;
            return;
        }
    }
}

} // namespace hands
