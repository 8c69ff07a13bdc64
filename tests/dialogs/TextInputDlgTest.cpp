// The count dialog of "ｎ行生成..." / "ｎ列生成...": prompts, a fresh field every time, the
// default and cancel buttons, and the text handed back untouched.
#include "dialogs/TextInputDlg.h"
#include "fw/Testing.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString kRowPrompt = QStringLiteral("行数を入力して下さい。(1〜999)");
const QString kColPrompt = QStringLiteral("列数を入力して下さい。(総計64迄)");

// Types into the real field and ends the dialog with a real key press.
void typeAndPress(const QString &text, Qt::Key key)
{
    fw::testing::pushAct([text, key](QWidget *w) {
        auto *d = static_cast<TextInputDlg *>(w);
        QTest::keyClicks(d->EditField1, text);
        QTest::keyClick(d->EditField1, key);
    });
}

} // namespace

TEST(TextInputDlg, LayoutState)
{
    TextInputDlg *d = TextInputDlg::Instance();
    EXPECT_EQ(d->objectName(), "TextInputDlg");
    EXPECT_EQ(d->size(), QSize(240, 115));
    EXPECT_EQ(d->StaticText1->text(), kRowPrompt);
    EXPECT_EQ(d->StaticText1->geometry(), QRect(20, 15, 200, 20));
    EXPECT_EQ(d->EditField1->geometry(), QRect(15, 40, 200, 22));
    EXPECT_EQ(d->PushButton1->geometry(), QRect(52, 75, 82, 20));
    EXPECT_EQ(d->PushButton2->geometry(), QRect(146, 75, 70, 20));
    EXPECT_EQ(d->PushButton1->text(), "キャンセル");
    EXPECT_EQ(d->PushButton2->text(), "設定");
    EXPECT_TRUE(d->PushButton2->isDefault());
    EXPECT_FALSE(d->pReturn);
    EXPECT_TRUE(d->EditField1->text().isEmpty());
    EXPECT_EQ(d, TextInputDlg::Instance()) << "one live instance";
    d->Close();
}

TEST(TextInputDlg, EndingKeysAndTexts)
{
    struct Case {
        QString typed;
        Qt::Key key;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"12", Qt::Key_Return, QString("12")},
        {"", Qt::Key_Enter, QString("")},            // an empty field still goes back
        {"-5abc", Qt::Key_Return, QString("-5abc")}, // nothing is filtered
        {"100000", Qt::Key_Return, QString("100000")},
        {"7", Qt::Key_Escape, std::nullopt},
    };
    for (const Case &c : cases) {
        typeAndPress(c.typed, c.key);
        EXPECT_EQ(TextInputDlg::Ask(), c.expected) << c.typed.toStdString();
    }
}

TEST(TextInputDlg, ButtonsSetReturn)
{
    for (bool ok : {true, false}) {
        fw::testing::pushAct([ok](QWidget *w) {
            auto *d = static_cast<TextInputDlg *>(w);
            d->EditField1->setText("3");
            QTest::mouseClick(ok ? d->PushButton2 : d->PushButton1, Qt::LeftButton);
            EXPECT_FALSE(d->isVisible());
        });
        TextInputDlg *d = TextInputDlg::Instance();
        d->ShowModal();
        EXPECT_EQ(d->pReturn, ok);
        d->Close();
    }
}

TEST(TextInputDlg, PromptsAndFreshFieldEachUse)
{
    // Column generation, then row generation: the row prompt is back and the field empty.
    QStringList seenPrompts, seenFields;
    auto record = [&](QWidget *w) {
        auto *d = static_cast<TextInputDlg *>(w);
        seenPrompts << d->StaticText1->text();
        seenFields << d->EditField1->text();
        EXPECT_EQ(QApplication::focusWidget() == d->EditField1 || d->focusWidget() == d->EditField1, true);
        d->EditField1->setText("9");
        d->PushButton2_Action();
    };
    fw::testing::pushAct(record);
    fw::testing::pushAct(record);
    fw::testing::pushAct(record);
    EXPECT_EQ(TextInputDlg::Ask(kColPrompt), QString("9"));
    EXPECT_EQ(TextInputDlg::Ask(), QString("9"));
    EXPECT_EQ(TextInputDlg::Ask(), QString("9"));
    EXPECT_EQ(seenPrompts, QStringList({kColPrompt, kRowPrompt, kRowPrompt}));
    EXPECT_EQ(seenFields, QStringList({"", "", ""}));
    const auto &asked = fw::testing::asked();
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[0].kind, "dialog:TextInputDlg");
    EXPECT_EQ(asked[0].message, kColPrompt);
}

TEST(TextInputDlg, PlainScriptedAnswers)
{
    fw::testing::pushText("25");
    fw::testing::pushButton(0);
    EXPECT_EQ(TextInputDlg::Ask(), QString("25"));
    EXPECT_EQ(TextInputDlg::Ask(), std::nullopt);
}

TEST(TextInputDlg, RealModalLoopEndsOnReturnAndEscape)
{
    fw::testing::setScripted(false);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        TextInputDlg *d = TextInputDlg::Instance();
        QTimer::singleShot(0, d, [d, key] {
            QTest::keyClicks(d->EditField1, "4");
            QTest::keyClick(d->EditField1, key);
        });
        d->ShowModal();
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(d->pReturn, key == Qt::Key_Return);
        EXPECT_EQ(d->EditField1->text(), "4");
        d->Close();
    }
    fw::testing::setScripted(true);
}
