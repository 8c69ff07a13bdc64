/*
 * Checks gAskCaution and gShowCaution with no one at the screen, through fw::testing. pushButton
 * queues the result the next dialog gives, pushAct queues a function run on the dialog's real
 * widget, and asked() records each request's kind, captions, message and explanation. The tests
 * cover button counts, result codes, real clicks, Escape and close, the owner and modality, and
 * beeping. The fixture resets fw's beep count before each test and clears the beep check after it,
 * so each test starts without one.
 */
#include "common/CautionDialog.h"
#include "fw/MessageDialog.h"
#include "fw/Testing.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace Globals;
namespace t = fw::testing;

namespace {
struct CautionFixture : ::testing::Test {
    void SetUp() override { fw::resetBeepCount(); }
    void TearDown() override { setCautionBeepCheck(nullptr); }
};
using CautionDialog = CautionFixture;

// Sorted so the comparison does not depend on the order QMessageBox lays out its buttons; w must
// be the QMessageBox the dialog shows.
QStringList captions(QWidget *w)
{
    QStringList out;
    auto *box = qobject_cast<QMessageBox *>(w);
    for (QAbstractButton *b : box->buttons())
        out << b->text();
    out.sort();
    return out;
}
} // namespace

// A count of 1 or less shows only the action caption, 2 adds the cancel caption, and 3 or more
// show all three; e.g. 7 shows A, C and X.
TEST_F(CautionDialog, ButtonCountDecidesWhichCaptionsShow)
{
    struct Case {
        int buttons;
        QStringList shown;
    } cases[] = {
        {-1, {"A"}}, {0, {"A"}}, {1, {"A"}}, {2, {"A", "C"}}, {3, {"A", "C", "X"}}, {7, {"A", "C", "X"}},
    };
    for (const Case &c : cases) {
        // Cleared for each case so asked() holds just this case's single request.
        t::reset();
        t::pushButton(CautionAction);
        EXPECT_EQ(gAskCaution(nullptr, c.buttons, "A", "C", "X", "msg", "expl"), CautionAction);
        ASSERT_EQ(t::asked().size(), 1);
        EXPECT_EQ(t::asked()[0].kind, u"message");
        EXPECT_EQ(t::asked()[0].buttons, c.shown) << c.buttons;
        EXPECT_EQ(t::asked()[0].message, u"msg");
        EXPECT_EQ(t::asked()[0].explanation, u"expl");
    }
}

TEST_F(CautionDialog, ResultCodes)
{
    // With three buttons, each pushed result comes back unchanged.
    for (int r : {CautionAlternate, CautionCancel, CautionAction}) {
        t::pushButton(r);
        EXPECT_EQ(gAskCaution(nullptr, 3, "保存する", "キャンセル", "保存しない", "m", ""), r);
    }
    // The alternate result needs an alternate button.
    t::pushButton(CautionAlternate);
    // With two buttons there is no alternate, so a pushed alternate result comes back as
    // CautionCancel.
    EXPECT_EQ(gAskCaution(nullptr, 2, "実行", "キャンセル", "x", "m", ""), CautionCancel);
}

TEST_F(CautionDialog, ClickingTheRealButtons)
{
    struct Case {
        QString caption;
        int expect;
    } cases[] = {{"保存する", CautionAction}, {"キャンセル", CautionCancel}, {"保存しない", CautionAlternate}};
    for (const Case &c : cases) {
        t::pushAct([&](QWidget *w) {
            // These are the sorted captions, not the screen order; each click below must then map
            // back to its own result.
            EXPECT_EQ(captions(w), (QStringList{"キャンセル", "保存しない", "保存する"}));
            for (QAbstractButton *b : qobject_cast<QMessageBox *>(w)->buttons())
                if (b->text() == c.caption)
                    QTest::mouseClick(b, Qt::LeftButton);
        });
        EXPECT_EQ(gAskCaution(nullptr, 3, "保存する", "キャンセル", "保存しない", "m", ""), c.expect) << c.caption.toStdString();
    }
}

TEST_F(CautionDialog, EscapeAndCloseGiveCancel)
{
    for (int buttons : {1, 2, 3}) {
        // Escape and closing the window both count as cancel, whatever the button count.
        t::pushAct([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
        EXPECT_EQ(gAskCaution(nullptr, buttons, "実行", "キャンセル", "クリアしない", "m", ""), CautionCancel) << buttons;
        t::pushAct([](QWidget *w) { w->close(); });
        EXPECT_EQ(gAskCaution(nullptr, buttons, "実行", "キャンセル", "クリアしない", "m", ""), CautionCancel) << buttons;
    }
    // Return presses the default (action) button.
    t::pushAct([](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        // The default is the first caption given, the action one, even though it reads as cancel.
        EXPECT_EQ(box->defaultButton()->text(), u"キャンセル");
        box->defaultButton()->click();
    });
    EXPECT_EQ(gAskCaution(nullptr, 2, "キャンセル", "実行", "", "m", ""), CautionAction);
}

TEST_F(CautionDialog, DismissingAnInvertedQuestionDeclines)
{
    // "キャンセル" is the action button here and "実行" the cancel button: Escape and the close
    // button must not run the action.
    auto ask = [] {
        // With CautionAction as the eighth argument, Escape and close are expected to return
        // CautionAction here, while clicks still give each button's own result.
        return gAskCaution(nullptr, 3, "キャンセル", "実行", "クリアしない", "m", "", CautionAction);
    };
    t::pushAct([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_EQ(ask(), CautionAction);
    t::pushAct([](QWidget *w) { w->close(); });
    EXPECT_EQ(ask(), CautionAction);
    struct Case {
        QString caption;
        int expect;
    } cases[] = {{"キャンセル", CautionAction}, {"実行", CautionCancel}, {"クリアしない", CautionAlternate}};
    for (const Case &c : cases) {
        t::pushAct([&](QWidget *w) {
            for (QAbstractButton *b : qobject_cast<QMessageBox *>(w)->buttons())
                if (b->text() == c.caption)
                    QTest::mouseClick(b, Qt::LeftButton);
        });
        EXPECT_EQ(ask(), c.expect) << c.caption.toStdString();
    }
}

// An owner makes the dialog a window-modal child of it; with no owner it is application-modal and
// has no parent.
TEST_F(CautionDialog, OwnerMakesItWindowModal)
{
    QWidget owner;
    owner.show();
    t::pushAct([&](QWidget *w) {
        EXPECT_EQ(w->windowModality(), Qt::WindowModal);
        EXPECT_EQ(w->parentWidget(), &owner);
    }, CautionAction);
    gAskCaution(&owner, 1, "OK", "", "", "m", "");
    t::pushAct([&](QWidget *w) {
        EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(w->parentWidget(), nullptr);
    }, CautionAction);
    gAskCaution(nullptr, 1, "OK", "", "", "m", "");
}

// Each case shows one notice and asks one question. A check that returns true beeps once for each,
// giving 2, while no check or one that returns false gives none.
TEST_F(CautionDialog, BeepsOnlyWhenTheBeepCheckSaysSo)
{
    struct Case {
        const char *name;
        std::function<bool()> check;
        int beeps;
    } cases[] = {{"none", nullptr, 0}, {"no", [] { return false; }, 0}, {"yes", [] { return true; }, 2}};
    for (const Case &c : cases) {
        setCautionBeepCheck(c.check);
        fw::resetBeepCount();
        t::pushButton(CautionAction);
        gShowCaution(nullptr, "notice", "");
        t::pushButton(CautionCancel);
        gAskCaution(nullptr, 2, "実行", "キャンセル", "", "q", "");
        EXPECT_EQ(fw::beepCount(), c.beeps) << c.name;
    }
}

TEST_F(CautionDialog, NoticeHasOneOkButton)
{
    // The pushed result still answers the notice; what is checked is the recorded request, which
    // shows a single OK caption.
    t::pushButton(CautionCancel);
    gShowCaution(nullptr, "見つかりません。", "詳しく");
    ASSERT_EQ(t::asked().size(), 1);
    EXPECT_EQ(t::asked()[0].buttons, QStringList{"OK"});
    EXPECT_EQ(t::asked()[0].message, u"見つかりません。");
    EXPECT_EQ(t::asked()[0].explanation, u"詳しく");
}
