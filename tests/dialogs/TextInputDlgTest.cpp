// The count dialog of "ｎ行生成..." / "ｎ列生成...": prompts, a fresh field every time, the
// default and cancel buttons, and only a count in range handed back.
#include "dialogs/TextInputDlg.h"
#include "fw/Testing.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString kRowPrompt = QStringLiteral("行数を入力して下さい。(1〜999)");
const QString kColPrompt = QStringLiteral("列数を入力して下さい。(総計64迄)");

// Types into the real field, as the input method commits text, and ends the dialog with a real
// key press.
void typeAndPress(const QString &text, Qt::Key key)
{
    // The same input-method commit as in the other dialog's test, sent to the field by its member
    // name instead of by lookup.
    fw::testing::pushAct([text, key](QWidget *w) {
        // The widget handed to the action is taken to be the TextInputDlg being shown.
        auto *d = static_cast<TextInputDlg *>(w);
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(d->EditField1, &commit);
        QTest::keyClick(d->EditField1, key);
    });
}

} // namespace

TEST(TextInputDlg, LayoutState)
{
    // The instance is inspected without being shown. Its members are reached directly instead of
    // through object names.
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
    // pReturn stays false until the set button ends the dialog.
    EXPECT_FALSE(d->pReturn);
    EXPECT_TRUE(d->EditField1->text().isEmpty());
    // While it is open, Instance keeps giving back the same object.
    EXPECT_EQ(d, TextInputDlg::Instance()) << "one live instance";
    // Each direct use of Instance in this file ends with Close.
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
        {"999", Qt::Key_Enter, QString("999")},
        {"８０", Qt::Key_Return, QString("80")},         // typed with the input method on
        {"\u3000２．５ ", Qt::Key_Return, QString("2.5")}, // the caller drops the fraction
        {"7", Qt::Key_Escape, std::nullopt},
    };
    for (const Case &c : cases) {
        typeAndPress(c.typed, c.key);
        EXPECT_EQ(TextInputDlg::Ask(), c.expected) << c.typed.toStdString();
    }
}

TEST(TextInputDlg, ACountOutsideTheRangeIsRefusedAndTheDialogStaysOpen)
{
    const QString tooMany = QStringLiteral("作成できる列は最大６４列迄です。");
    struct Case {
        QString typed;
        int32_t most;
        QString message;
    };
    const Case cases[] = {
        {"", 999, "1〜999の数を入力して下さい。"},     {"abc", 999, "1〜999の数を入力して下さい。"},
        {"-5abc", 999, "1〜999の数を入力して下さい。"}, {"0", 999, "1〜999の数を入力して下さい。"},
        {"1000", 999, "1〜999の数を入力して下さい。"},  {"-3", 60, "1〜60の数を入力して下さい。"},
        {"61", 60, tooMany},                           {"1", 0, tooMany},
    };
    for (const Case &c : cases) {
        fw::testing::reset();
        fw::testing::pushAct([&c](QWidget *w) {
            auto *d = static_cast<TextInputDlg *>(w);
            QTest::keyClicks(d->EditField1, c.typed);
            QTest::keyClick(d->EditField1, Qt::Key_Return);
            EXPECT_TRUE(d->isVisible()) << c.typed.toStdString();
            ASSERT_EQ(fw::testing::asked().size(), 2);
            EXPECT_EQ(fw::testing::asked().last().message, c.message) << c.typed.toStdString();
            // The field is selected for typing over.
            EXPECT_EQ(d->EditField1->selectedText(), d->EditField1->text());
            if (c.most < 1) {
                QTest::keyClick(d->EditField1, Qt::Key_Escape);
                return;
            }
            QTest::keyClicks(d->EditField1, "1");
            QTest::keyClick(d->EditField1, Qt::Key_Return);
        });
        fw::testing::pushButton(1); // the message's OK
        const auto got = TextInputDlg::Ask(kColPrompt, c.most, c.most == 60 || c.most < 1 ? tooMany : QString());
        EXPECT_EQ(got, c.most < 1 ? std::nullopt : std::optional<QString>("1")) << c.typed.toStdString();
    }
}

TEST(TextInputDlg, ButtonsSetReturn)
{
    for (bool ok : {true, false}) {
        fw::testing::pushAct([ok](QWidget *w) {
            auto *d = static_cast<TextInputDlg *>(w);
            // setText fills the field without key events. Only the button chosen decides pReturn:
            // PushButton2 sets it true and PushButton1 leaves it false.
            d->EditField1->setText("3");
            QTest::mouseClick(ok ? d->PushButton2 : d->PushButton1, Qt::LeftButton);
            EXPECT_FALSE(d->isVisible());
        });
        TextInputDlg *d = TextInputDlg::Instance();
        // ShowModal runs the queued action while the dialog is shown.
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
        // Calling the set button's handler directly ends the dialog as a click on it would.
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
        // With d as the timer's context, the call is dropped if d is destroyed before the loop
        // runs. Otherwise it fires inside ShowModal's loop.
        QTimer::singleShot(0, d, [d, key] {
            QTest::keyClicks(d->EditField1, "4");
            QTest::keyClick(d->EditField1, key);
        });
        d->ShowModal();
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(d->pReturn, key == Qt::Key_Return);
        // Escape leaves the typed "4" in the field as well, so only pReturn tells the two endings
        // apart.
        EXPECT_EQ(d->EditField1->text(), "4");
        d->Close();
    }
    fw::testing::setScripted(true);
}
