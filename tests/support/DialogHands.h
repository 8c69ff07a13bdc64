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

// Replaces the text of a field as the input method types it (what keys alone cannot type, such
// as full-width digits or Japanese): everything selected, then the text committed over it.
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
}

} // namespace hands
