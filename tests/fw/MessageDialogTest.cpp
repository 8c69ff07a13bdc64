#include "fw/FileDialog.h"
#include "fw/MessageDialog.h"
#include "fw/Testing.h"

#include <QApplication>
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
    d.Message = QStringLiteral("m");
    d.Explanation = QStringLiteral("e");
    d.CancelButton.Visible = true;
    t::pushButton(fw::MessageDialog::Action);
    EXPECT_EQ(d.ShowModal(), fw::MessageDialog::Action);
    ASSERT_EQ(t::asked().size(), 1);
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
    d.Message = QStringLiteral("question");
    d.CancelButton.Visible = true;
    d.AlternateActionButton.Visible = true;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = true;
        EXPECT_EQ(box->windowModality(), Qt::WindowModal);
        EXPECT_EQ(box->parentWidget(), &owner);
        for (QAbstractButton *b : box->buttons())
            if (b->text() == u"保存しない")
                b->click();
    });
    const auto r = d.ShowModalWithin(&owner);
    t::setScripted(true);
    EXPECT_TRUE(seen);
    EXPECT_EQ(r, fw::MessageDialog::Alternate);
}

TEST(MessageDialog, RealDialogEscapeAndCloseCountAsCancel)
{
    t::setScripted(false);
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
    for (const Case &c : cases) {
        fw::MessageDialog d;
        d.Message = QStringLiteral("question");
        d.CancelButton.Visible = c.cancelShown;
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = true;
            c.how(box);
        });
        EXPECT_EQ(d.ShowModal(), c.result);
        EXPECT_TRUE(seen);
        EXPECT_EQ(d.Dismissed, c.dismissed);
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

TEST(FileDialogs, ScriptedPathsAndCancel)
{
    t::pushText(QStringLiteral("/tmp/a.qlm"));
    EXPECT_EQ(fw::GetOpenFile(nullptr, QStringLiteral("開く"), QString(), QStringLiteral("*.qlm")), u"/tmp/a.qlm");
    t::pushText(QStringLiteral("/tmp/x"), 0);
    EXPECT_EQ(fw::GetSaveFile(nullptr, QStringLiteral("保存"), QStringLiteral("記録書類")), QString());
    t::pushText(QStringLiteral("/tmp"));
    EXPECT_EQ(fw::SelectFolder(nullptr, QStringLiteral("フォルダ")), u"/tmp");
    QColor c(1, 2, 3);
    t::pushText(QStringLiteral("not a colour"));
    EXPECT_FALSE(fw::SelectColor(c, QStringLiteral("p")));
    EXPECT_EQ(c, QColor(1, 2, 3));
    ASSERT_EQ(t::asked().size(), 4);
    EXPECT_EQ(t::asked()[0].kind, u"open");
    EXPECT_EQ(t::asked()[1].kind, u"save");
    EXPECT_EQ(t::asked()[2].kind, u"folder");
    EXPECT_EQ(t::asked()[3].kind, u"color");
}
