/*
 * Tests the message dialog, the plain notice, shortening of quoted names and the file, folder and
 * colour choosers, mostly through the fw::testing harness. Answers are queued with pushButton,
 * pushText or push before a call, each call then takes one. Every request is recorded in asked(),
 * and an observer set with setObserver sees each request, with its widget when one is built. Some
 * tests turn scripting off to drive a real QMessageBox from a zero-delay timer, then turn it back
 * on for the tests that follow.
 */
#include "fw/FileDialog.h"
#include "fw/MessageDialog.h"
#include "fw/Testing.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace t = fw::testing;

TEST(MessageDialog, ScriptedAnswerAndRequest)
{
    fw::MessageDialog d;
    d.setMessage(QStringLiteral("m"));
    d.setExplanation(QStringLiteral("e"));
    d.setCancelShown(true);
    // Queued before ShowModal, which takes it; the second ShowModal below finds nothing queued.
    t::pushButton(fw::MessageDialog::Action);
    EXPECT_EQ(d.ShowModal(), fw::MessageDialog::Action);
    ASSERT_EQ(t::asked().size(), 1);
    // With cancel shown the request lists both labels, the action button first.
    EXPECT_EQ(t::asked()[0].buttons, (QStringList{"OK", "キャンセル"}));
    // An unanswered dialog counts as cancelled (and the harness flags the test; reset here).
    EXPECT_EQ(d.ShowModal(), fw::MessageDialog::Cancel);
    EXPECT_EQ(t::unanswered(), 1);
    t::reset();
}

TEST(MessageDialog, RealDialogWindowModalOnOwner)
{
    // Unscripted once, to see the real dialog run its own event loop and close on a click.
    t::setScripted(false);
    QWidget owner;
    owner.show();
    fw::MessageDialog d;
    d.setMessage(QStringLiteral("question"));
    d.setCancelShown(true);
    d.setAlternateShown(true);
    bool seen = false;
    // A zero-delay timer fires only once an event loop runs, here the dialog's own modal loop, so
    // the active modal widget is the box.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = true;
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_EQ(box->parentWidget(), &owner);
        // Clicks only the button carrying this label, which must map to Alternate.
        for (QAbstractButton *b : box->buttons())
            if (b->text() == u"保存しない")
                b->click();
    });
    const auto r = d.ShowModalWithin(&owner);
    // Scripting goes back on before the checks so later tests in the run stay scripted.
    t::setScripted(true);
    EXPECT_TRUE(seen);
    EXPECT_EQ(r, fw::MessageDialog::Alternate);
}

TEST(MessageDialog, RealDialogEscapeAndCloseCountAsCancel)
{
    t::setScripted(false);
    // Each case pairs a way of ending the dialog with the result and whether the dialog reports it
    // as dismissed. Escape and closing count as dismissed; clicking the escape button or pressing
    // Return do not.
    struct Case {
        bool cancelShown;
        std::function<void(QMessageBox *)> how;
        fw::MessageDialog::Result result;
        bool dismissed;
    } cases[] = {
        // With one button Escape must not press it.
        {false, [](QMessageBox *b) { QTest::keyClick(b, Qt::Key_Escape); }, fw::MessageDialog::Cancel, true},
        {true, [](QMessageBox *b) { QTest::keyClick(b, Qt::Key_Escape); }, fw::MessageDialog::Cancel, true},
        {true, [](QMessageBox *b) { b->close(); }, fw::MessageDialog::Cancel, true},
        {false, [](QMessageBox *b) { b->close(); }, fw::MessageDialog::Cancel, true},
        {true, [](QMessageBox *b) { b->escapeButton()->click(); }, fw::MessageDialog::Cancel, false},
        {true, [](QMessageBox *b) { QTest::keyClick(b, Qt::Key_Return); }, fw::MessageDialog::Action, false},
    };
    // A fresh dialog per case, and a fresh timer, since each ShowModal runs its own loop.
    for (const Case &c : cases) {
        fw::MessageDialog d;
        d.setMessage(QStringLiteral("question"));
        d.setCancelShown(c.cancelShown);
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = true;
            c.how(box);
        });
        EXPECT_EQ(d.ShowModal(), c.result);
        EXPECT_TRUE(seen);
        EXPECT_EQ(d.dismissed(), c.dismissed);
    }
    t::setScripted(true);
}

TEST(MessageDialog, PlainNotice)
{
    t::pushButton(1);
    fw::MsgBox(QStringLiteral("初期設定ファイルがありません。"));
    ASSERT_EQ(t::asked().size(), 1);
    EXPECT_EQ(t::asked()[0].kind, u"alert");
    EXPECT_EQ(t::asked()[0].buttons, QStringList{"OK"});
}

TEST(MessageDialog, NoTextMakesABoxTallerOrWiderThanItsScreen)
{
    ASSERT_TRUE(QGuiApplication::primaryScreen());
    // The screen area left for windows, the bound no box may exceed.
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    // A page of replacement characters (no place to break a row), many short lines, and a run of
    // characters that may not start a row.
    const QString texts[] = {QString(10000, QChar(0xFFFD)), QStringLiteral("行\n").repeated(400),
                             QString(3000, QChar(u'。'))};
    for (const QString &text : texts) {
        QSize box, button;
        QRect ok;
        // The observer runs while the box is shown; adjustSize lays it out at its hinted size, so
        // box holds the size a person would see and ok the button's place.
        t::setObserver([&](const t::Request &r) {
            ASSERT_TRUE(r.widget);
            r.widget->adjustSize();
            box = r.widget->size();
            if (auto *b = r.widget->findChild<QPushButton *>())
                ok = b->geometry();
        });
        t::pushButton(1);
        fw::MsgBox(text);
        EXPECT_LE(box.height(), avail.height()) << text.size();
        EXPECT_LE(box.width(), avail.width()) << text.size();
        // The box's own rectangle from the origin, in the same coordinates as its child button, so
        // the button must lie wholly inside.
        EXPECT_TRUE(QRect(QPoint(), box).contains(ok)) << text.size();
        fw::MessageDialog d;
        d.setMessage(text);
        d.setExplanation(text);
        t::pushButton(fw::MessageDialog::Action);
        d.ShowModal();
        EXPECT_LE(box.height(), avail.height()) << text.size();
        EXPECT_LE(box.width(), avail.width()) << text.size();
        // Harness state is cleared between texts so each text is checked on its own.
        t::reset();
        t::setScripted(true);
    }
}

TEST(MessageDialog, QuotedNamesAreCutToAReadableLength)
{
    EXPECT_EQ(fw::shortName(QStringLiteral("/home/a/表.qlm")), QStringLiteral("/home/a/表.qlm"));
    // Cut to 40 units: the start and the trailing file name survive and an ellipsis stands for
    // what was dropped.
    const QString cut = fw::shortName(QStringLiteral("/") + QString(500, QChar(0xFFFD)) + QStringLiteral("/end.qlm"), 40);
    EXPECT_EQ(cut.size(), 40);
    EXPECT_TRUE(cut.startsWith(QStringLiteral("/\uFFFD")));
    EXPECT_TRUE(cut.endsWith(QStringLiteral("/end.qlm")));
    EXPECT_TRUE(cut.contains(QStringLiteral("…")));
    // One row, and a surrogate pair is never cut in two.
    EXPECT_EQ(fw::shortName(QStringLiteral("a\nb\rc\td")), QStringLiteral("a b c d"));
    // 50 emoji are 100 UTF-16 units; at a limit of 11 the count check means whole pairs plus one
    // unit, the ellipsis, e.g. 5 pairs: 5*2+1 = 11.
    const QString pairs = fw::shortName(QString::fromUtf8("😀").repeated(50), 11);
    EXPECT_FALSE(pairs.front().isLowSurrogate());
    EXPECT_FALSE(pairs.back().isHighSurrogate());
    EXPECT_EQ(pairs.count(QStringLiteral("😀")) * 2 + 1, pairs.size());
}

TEST(FileDialogs, ScriptedPathsAndCancel)
{
    t::pushText(QStringLiteral("/tmp/a.qlm"));
    EXPECT_EQ(fw::GetOpenFile(nullptr, QStringLiteral("開く"), QString(), QStringLiteral("*.qlm")), u"/tmp/a.qlm");
    // With button 0 the save answers an empty path even though text was queued.
    t::pushText(QStringLiteral("/tmp/x"), 0);
    EXPECT_EQ(fw::GetSaveFile(nullptr, QStringLiteral("保存"), QStringLiteral("記録書類")), QString());
    t::pushText(QStringLiteral("/tmp"));
    EXPECT_EQ(fw::SelectFolder(nullptr, QStringLiteral("フォルダ")), u"/tmp");
    QColor c(1, 2, 3);
    // An answer that does not parse as a colour returns false and leaves c as it was.
    t::pushText(QStringLiteral("not a colour"));
    EXPECT_FALSE(fw::SelectColor(c, QStringLiteral("p")));
    EXPECT_EQ(c, QColor(1, 2, 3));
    ASSERT_EQ(t::asked().size(), 4);
    EXPECT_EQ(t::asked()[0].kind, u"open");
    EXPECT_EQ(t::asked()[1].kind, u"save");
    EXPECT_EQ(t::asked()[2].kind, u"folder");
    EXPECT_EQ(t::asked()[3].kind, u"color");
}

// Qt's chooser writes what it remembers (view, side bar, recent folders) to QtProject.conf when
// it goes, flushing it to disk. A scripted chooser nobody looks at is not built and writes
// nothing, but its answer is kept as a person's is; a chooser a test acts on is Qt's own and
// remembers as it does for a person.
TEST(FileDialogs, UnseenScriptedChooserWritesNoSettings)
{
    // Path of Qt's own settings file; removed so its existence afterwards shows whether a chooser
    // wrote to it.
    const QString conf = QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName();
    QFile::remove(conf);
    // Cleared so lastChosenFolder reflects only the choices made in this test.
    fw::forgetChosenFolder();
    t::pushText(QStringLiteral("/tmp/unseen/b.qlm"));
    EXPECT_EQ(fw::GetSaveFile(nullptr, QStringLiteral("保存"), QStringLiteral("/tmp/a.qlm"), QStringLiteral("表 (*.qlm)")),
              u"/tmp/unseen/b.qlm");
    ASSERT_EQ(t::asked().size(), 1);
    EXPECT_EQ(t::asked()[0].kind, u"save");
    // For a save request the starting path is recorded as the message and the filter as the
    // explanation.
    EXPECT_EQ(t::asked()[0].message, u"/tmp/a.qlm");
    EXPECT_EQ(t::asked()[0].explanation, u"表 (*.qlm)");
    // No widget: the unseen chooser was never built.
    EXPECT_EQ(t::asked()[0].widget, nullptr);
    // The folder of the scripted answer is remembered as a person's choice would be.
    EXPECT_EQ(fw::lastChosenFolder(), u"/tmp/unseen");
    EXPECT_FALSE(QFile::exists(conf));

    QString seenTitle;
    t::Answer a;
    a.button = 1;
    a.text = QStringLiteral("/tmp/seen/c.qlm");
    // Giving the answer an act makes the harness build Qt's chooser and hand it over, so it writes
    // its settings on closing.
    a.act = [&](QWidget *w) {
        if (const auto *d = qobject_cast<QFileDialog *>(w))
            seenTitle = d->windowTitle();
    };
    t::push(a);
    EXPECT_EQ(fw::GetSaveFile(nullptr, QStringLiteral("保存"), QStringLiteral("/tmp/a.qlm")), u"/tmp/seen/c.qlm");
    EXPECT_EQ(seenTitle, u"保存");
    EXPECT_EQ(fw::lastChosenFolder(), u"/tmp/seen");
    EXPECT_TRUE(QFile::exists(conf));

    // A test that looks at every dialog is handed the chooser too, answered by a plain path.
    QString observedTitle;
    // An observer alone is also handed the built chooser, here to read its title.
    t::setObserver([&](const t::Request &r) {
        if (r.widget)
            observedTitle = r.widget->windowTitle();
    });
    t::pushText(QStringLiteral("/tmp/observed/d.qlm"));
    EXPECT_EQ(fw::GetOpenFile(nullptr, QStringLiteral("開く")), u"/tmp/observed/d.qlm");
    EXPECT_EQ(observedTitle, u"開く");
}
