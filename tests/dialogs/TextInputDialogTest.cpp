// The count dialog of "ｎ行生成..." / "ｎ列生成...": prompts, a fresh field every time, the
// default and cancel buttons, and only a count in range handed back.
#include "dialogs/TextInputDialog.h"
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

// The prompt a call to Ask with no arguments shows: LayoutState sees it on a bare Ask, and
// PromptsAndFreshFieldEachUse sees it return after a call that passed kColPrompt.
const QString kRowPrompt = QStringLiteral("行数を入力して下さい。(1〜999)");
const QString kColPrompt = QStringLiteral("列数を入力して下さい。(総計64迄)");

// These helpers find the dialog's parts by object name, so the tests depend on the names
// "countField", "promptLabel", "okButton" and "cancelButton" staying as they are.
QLineEdit *countFieldOf(QWidget *d)
{
    return d->findChild<QLineEdit *>(QStringLiteral("countField"));
}

QLabel *promptOf(QWidget *d)
{
    return d->findChild<QLabel *>(QStringLiteral("promptLabel"));
}

QPushButton *countButton(QWidget *d, const char *name)
{
    return d->findChild<QPushButton *>(QString::fromLatin1(name));
}

// Types into the real field, as the input method commits text, and ends the dialog with a real
// key press.
void typeAndPress(const QString &text, Qt::Key key)
{
    // The text arrives as one committed input-method string rather than key by key, which is how
    // full-width digits such as "８０" reach the field; the key press afterwards ends the dialog.
    fw::testing::pushAct([text, key](QWidget *d) {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        // sendEvent delivers the commit synchronously, so the field holds the text before the key
        // click is sent.
        QCoreApplication::sendEvent(countFieldOf(d), &commit);
        QTest::keyClick(countFieldOf(d), key);
    });
}

} // namespace

// The queued action is given the shown dialog and only checks it, pressing nothing.
TEST(TextInputDialog, LayoutState)
{
    fw::testing::pushAct([](QWidget *d) {
        EXPECT_EQ(d->objectName(), "TextInputDialog");
        EXPECT_EQ(d->size(), QSize(240, 115));
        EXPECT_EQ(promptOf(d)->text(), kRowPrompt);
        EXPECT_EQ(promptOf(d)->geometry(), QRect(20, 15, 200, 20));
        EXPECT_EQ(countFieldOf(d)->geometry(), QRect(15, 40, 200, 22));
        EXPECT_EQ(countButton(d, "cancelButton")->geometry(), QRect(52, 75, 82, 20));
        EXPECT_EQ(countButton(d, "okButton")->geometry(), QRect(146, 75, 70, 20));
        EXPECT_EQ(countButton(d, "cancelButton")->text(), "キャンセル");
        EXPECT_EQ(countButton(d, "okButton")->text(), "設定");
        EXPECT_TRUE(countButton(d, "okButton")->isDefault());
        EXPECT_TRUE(countFieldOf(d)->text().isEmpty());
    });
    // With no button pressed, Ask gives no count.
    EXPECT_EQ(TextInputDialog::Ask(), std::nullopt) << "closed without a button";
}

TEST(TextInputDialog, EndingKeysAndTexts)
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
        EXPECT_EQ(TextInputDialog::Ask(), c.expected) << c.typed.toStdString();
    }
}

TEST(TextInputDialog, ACountOutsideTheRangeIsRefusedAndTheDialogStaysOpen)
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
        // Clearing the record first means the size of 2 checked below counts only this case's
        // dialog and its refusal message.
        fw::testing::reset();
        fw::testing::pushAct([&c](QWidget *d) {
            QTest::keyClicks(countFieldOf(d), c.typed);
            QTest::keyClick(countFieldOf(d), Qt::Key_Return);
            EXPECT_TRUE(d->isVisible()) << c.typed.toStdString();
            // The first entry is the dialog itself (as PromptsAndFreshFieldEachUse shows) and the
            // second is the refusal.
            ASSERT_EQ(fw::testing::asked().size(), 2);
            EXPECT_EQ(fw::testing::asked().last().message, c.message) << c.typed.toStdString();
            // The field is selected for typing over.
            EXPECT_EQ(countFieldOf(d)->selectedText(), countFieldOf(d)->text());
            // With a most below 1 even "1" is refused, so the only way out is Escape, and Ask then
            // gives nothing.
            if (c.most < 1) {
                QTest::keyClick(countFieldOf(d), Qt::Key_Escape);
                return;
            }
            // The refused text is left selected, so typing "1" replaces it rather than appending
            // to it; Return then accepts "1".
            QTest::keyClicks(countFieldOf(d), "1");
            QTest::keyClick(countFieldOf(d), Qt::Key_Return);
        });
        fw::testing::pushButton(1); // the message's OK
        // Worked through: with most 60, "-3" gets the range message "1〜60…" but "61" gets the
        // third argument; with most 999 and an empty third argument, "1000" gets the range message
        // instead.
        const auto got = TextInputDialog::Ask(kColPrompt, c.most, c.most == 60 || c.most < 1 ? tooMany : QString());
        EXPECT_EQ(got, c.most < 1 ? std::nullopt : std::optional<QString>("1")) << c.typed.toStdString();
    }
}

// Either button hides the dialog. OK hands back the typed "3", and Cancel hands back nothing.
TEST(TextInputDialog, ButtonsSetReturn)
{
    for (bool ok : {true, false}) {
        fw::testing::pushAct([ok](QWidget *d) {
            QTest::keyClicks(countFieldOf(d), "3");
            QTest::mouseClick(countButton(d, ok ? "okButton" : "cancelButton"), Qt::LeftButton);
            EXPECT_FALSE(d->isVisible());
        });
        EXPECT_EQ(TextInputDialog::Ask(), ok ? std::optional<QString>("3") : std::nullopt);
    }
}

// Three actions are queued for three calls. The column prompt is passed only to the first call, so
// the two later calls show whether the row prompt and an empty field come back.
TEST(TextInputDialog, PromptsAndFreshFieldEachUse)
{
    // Column generation, then row generation: the row prompt is back and the field empty.
    QStringList seenPrompts, seenFields;
    auto record = [&](QWidget *d) {
        seenPrompts << promptOf(d)->text();
        seenFields << countFieldOf(d)->text();
        // The field must hold the focus when the dialog appears, either application-wide or within
        // the dialog.
        EXPECT_EQ(QApplication::focusWidget() == countFieldOf(d) || d->focusWidget() == countFieldOf(d), true);
        QTest::keyClicks(countFieldOf(d), "9");
        QTest::mouseClick(countButton(d, "okButton"), Qt::LeftButton);
    };
    fw::testing::pushAct(record);
    fw::testing::pushAct(record);
    fw::testing::pushAct(record);
    EXPECT_EQ(TextInputDialog::Ask(kColPrompt), QString("9"));
    EXPECT_EQ(TextInputDialog::Ask(), QString("9"));
    EXPECT_EQ(TextInputDialog::Ask(), QString("9"));
    EXPECT_EQ(seenPrompts, QStringList({kColPrompt, kRowPrompt, kRowPrompt}));
    EXPECT_EQ(seenFields, QStringList({"", "", ""}));
    // Each shown dialog is recorded with its kind and its prompt as the message.
    const auto &asked = fw::testing::asked();
    ASSERT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[0].kind, "dialog:TextInputDialog");
    EXPECT_EQ(asked[0].message, kColPrompt);
}

TEST(TextInputDialog, PlainScriptedAnswers)
{
    // Plain scripted answers with no action: a pushed text answers the next Ask, and button 0
    // makes the one after it give nothing.
    fw::testing::pushText("25");
    fw::testing::pushButton(0);
    EXPECT_EQ(TextInputDialog::Ask(), QString("25"));
    EXPECT_EQ(TextInputDialog::Ask(), std::nullopt);
}

TEST(TextInputDialog, RealModalLoopEndsOnReturnAndEscape)
{
    // Unscripted, Ask runs the dialog's own modal loop, so the keys have to come from a zero timer
    // that fires inside that loop.
    fw::testing::setScripted(false);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        // Typed once the dialog's own modal loop runs.
        QTimer::singleShot(0, [key] {
            QWidget *d = QApplication::activeModalWidget();
            ASSERT_NE(d, nullptr);
            ASSERT_EQ(d->objectName(), "TextInputDialog");
            QTest::keyClicks(countFieldOf(d), "4");
            QTest::keyClick(countFieldOf(d), key);
        });
        EXPECT_EQ(TextInputDialog::Ask(), key == Qt::Key_Return ? std::optional<QString>("4") : std::nullopt);
        // Once Ask returns, no modal widget is left behind.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    // Scripting is restored so the tests after this one are scripted again.
    fw::testing::setScripted(true);
}
