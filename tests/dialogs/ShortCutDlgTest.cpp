// The key-assignment dialog and the application's driver of it: the list as filled from the key
// table, capture by the keys held when the timer fires, the duplicate check, sorting, read-back.
#include "app/App.h"
#include "common/CautionDlg.h"
#include "common/Globals.h"
#include "common/MenuBar1.h"
#include "dialogs/ShortCutDlg.h"
#include "fw/KeyMap.h"
#include "fw/Testing.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace mk = fw::mackey;

namespace {

// Codes the eight rows hold after InitShortCut, in table order; the first test reads 1139 as
// "Control + Home" and 48 as "Tab".
const std::array<int32_t, 8> kDefaults = {1139, 3187, 3191, 1143, 4132, 36, 4144, 48};

class ShortCut : public testing::Test {
protected:
    // Globals and the menu bar are reset before the App is built, so the App starts from fresh
    // state; clearing KeyState keeps a key held in an earlier test from reaching a capture in this
    // one.
    void SetUp() override
    {
        Globals::ResetAll();
        MenuBar1::release();
        app = std::make_unique<App>();
        app->InitShortCut();
        fw::KeyState::instance().clear();
    }
    // Teardown runs in the reverse order of setup: held keys are cleared first, then the App is
    // destroyed, then the shared state is reset.
    void TearDown() override
    {
        fw::KeyState::instance().clear();
        app.reset();
        MenuBar1::release();
        Globals::ResetAll();
    }
    // Runs the application's driver; act plays the user, who dismisses as many messages.
    void run(std::function<void(ShortCutDlg *)> act, int messages = 0)
    {
        // The act and the button answers are queued before ShowShortCutDlg is called, because the
        // driver runs the dialog, and any message it raises, inside that call; each pushButton(1)
        // answers one message with button 1.
        fw::testing::pushAct([act](QWidget *w) { act(static_cast<ShortCutDlg *>(w)); });
        for (int i = 0; i < messages; ++i)
            fw::testing::pushButton(1);
        app->ShowShortCutDlg();
    }
    // Selects a row, presses "キー取得", holds the keys and lets the timer fire.
    static void capture(ShortCutDlg *d, int row, const QList<int> &keys)
    {
        // A row is selected first because BevelButton1 is disabled while nothing is selected. The
        // keys are pressed after the click and released only after Timer1_Action, so the action
        // sees exactly this set held; calling it directly avoids the 2000 ms wait.
        d->ListBox1->selectRow(row);
        QTest::mouseClick(d->BevelButton1, Qt::LeftButton);
        for (int k : keys)
            fw::KeyState::instance().press(k);
        d->Timer1_Action();
        for (int k : keys)
            fw::KeyState::instance().release(k);
    }
    // Keeps only the recorded requests of kind "message", in the order they were asked.
    static QStringList messages()
    {
        QStringList out;
        for (const auto &r : fw::testing::asked())
            if (r.kind == "message")
                out << r.message;
        return out;
    }
    std::unique_ptr<App> app;
};

} // namespace

TEST_F(ShortCut, OpensWithTheTableInItsOrder)
{
    run([this](ShortCutDlg *d) {
        EXPECT_EQ(d->windowTitle(), "キーアサイン設定");
        EXPECT_EQ(d->size(), QSize(400, 290));
        ASSERT_EQ(d->RowCount(), 8);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(d->Cell(i, 0), app->settings().keyItems[size_t(i)]);
            EXPECT_EQ(d->Cell(i, 2), QString::number(kDefaults[size_t(i)]));
        }
        EXPECT_EQ(d->Cell(0, 1), "Control + Home");
        EXPECT_EQ(d->Cell(4, 1), "Shift + Return");
        EXPECT_EQ(d->Cell(7, 1), "Tab");
        EXPECT_FALSE(d->ListBox1->isColumnHidden(0));
        EXPECT_FALSE(d->ListBox1->isColumnHidden(1));
        EXPECT_TRUE(d->ListBox1->isColumnHidden(2)) << "the code column is not seen";
        EXPECT_EQ(d->ListBox1->columnWidth(0), d->ListBox1->columnWidth(1));
        // The inner width is the table width minus the frame on both sides and the vertical scroll
        // bar's width. Each visible column gets half of it, rounded down by integer division.
        const int inner = d->ListBox1->width() - 2 * d->ListBox1->frameWidth() -
                          d->ListBox1->verticalScrollBar()->sizeHint().width();
        EXPECT_EQ(d->ListBox1->columnWidth(0), inner / 2) << "the two visible columns share the width";
        EXPECT_FALSE(d->BevelButton1->isEnabled());
        EXPECT_TRUE(d->PushButton1->isEnabled());
        EXPECT_TRUE(d->PushButton2->isEnabled());
        EXPECT_TRUE(d->PushButton1->isDefault());
        EXPECT_EQ(d->Timer1->interval(), 2000);
        EXPECT_TRUE(d->Timer1->isSingleShot());
        EXPECT_FALSE(d->Timer1->isActive());
        // Selecting a row enables the capture button, and clearing the selection disables it
        // again.
        d->ListBox1->selectRow(3);
        EXPECT_TRUE(d->BevelButton1->isEnabled());
        d->ListBox1->clearSelection();
        EXPECT_FALSE(d->BevelButton1->isEnabled());
        // Leaving by PushButton2 keeps every code at its default, which the loop below checks.
        QTest::mouseClick(d->PushButton2, Qt::LeftButton);
    });
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(app->settings().keyCodes[size_t(i)], kDefaults[size_t(i)]);
}

TEST_F(ShortCut, CaptureWritesTheHeldCombination)
{
    // A case with empty text is one the dialog refuses; its code of -1 is never compared.
    struct Case {
        const char *name;
        QList<int> keys;
        QString text; // "" = refused
        int32_t code;
    };
    const Case cases[] = {
        {"shift tab", {mk::Shift, mk::Tab}, "Shift + Tab", 4144},
        {"all four, any order", {0x00, mk::Shift, mk::Command, mk::Option, mk::Control},
         "Command + Control + Option + Shift + A", 7680},
        {"A alone is code 0", {0x00}, "A", 0},
        {"caps lock ignored", {mk::CapsLock, 0x01}, "S", 1},
        {"nothing held", {}, "", -1},
        {"modifiers only", {mk::Shift, mk::Command}, "", -1},
        {"two letters", {0x00, 0x01}, "", -1},
    };
    for (const Case &c : cases) {
        // Resetting the recorded requests for each case lets messages() see only this case's
        // message.
        fw::testing::reset();
        run([&c](ShortCutDlg *d) {
            d->ListBox1->selectRow(2);
            QTest::mouseClick(d->BevelButton1, Qt::LeftButton);
            // While waiting, the capture button shows the prompt, save and cancel are disabled,
            // and the timer runs; only the capture button stays usable.
            EXPECT_EQ(d->BevelButton1->text(), "キーを押し続けて下さい");
            EXPECT_FALSE(d->PushButton1->isEnabled());
            EXPECT_FALSE(d->PushButton2->isEnabled());
            EXPECT_TRUE(d->BevelButton1->isEnabled());
            EXPECT_TRUE(d->Timer1->isActive());
            for (int k : c.keys)
                fw::KeyState::instance().press(k);
            d->Timer1_Action();
            fw::KeyState::instance().clear();
            EXPECT_EQ(d->BevelButton1->text(), "キー取得");
            EXPECT_TRUE(d->PushButton1->isEnabled());
            EXPECT_TRUE(d->PushButton2->isEnabled());
            // A refused capture leaves the row's old text and code 3191 in place.
            EXPECT_EQ(d->Cell(2, 1), c.text.isEmpty() ? QString("Control + Option + End") : c.text) << c.name;
            EXPECT_EQ(d->Cell(2, 2), QString::number(c.text.isEmpty() ? 3191 : c.code)) << c.name;
            d->PushButton2_Action();
        }, c.text.isEmpty() ? 1 : 0);
        EXPECT_EQ(messages(), c.text.isEmpty() ? QStringList{"無効なキーアサインです。"} : QStringList{}) << c.name;
        if (c.text.isEmpty()) {
            EXPECT_EQ(fw::testing::asked().last().explanation, "再設定して下さい。");
        }
        EXPECT_EQ(app->settings().keyCodes[2], 3191) << "キャンセル keeps the table";
    }
}

TEST_F(ShortCut, TheRealTimerEndsTheCapture)
{
    run([](ShortCutDlg *d) {
        // Let the window system settle first: an application deactivation forgets held keys.
        QTest::qWait(20);
        d->ListBox1->selectRow(7);
        d->BevelButton1_Action();
        // A 1 ms interval lets the real timeout end the capture quickly.
        d->Timer1->setInterval(1); // the wait itself is not under test
        d->Timer1->start();
        fw::KeyState::instance().press(mk::Space);
        // QTRY_VERIFY_WITH_TIMEOUT keeps the event loop running for up to 2000 ms, so the started
        // timer can fire on its own.
        QTRY_VERIFY_WITH_TIMEOUT(!d->Capturing(), 2000);
        EXPECT_EQ(d->Cell(7, 2), QString::number(mk::Space));
        d->PushButton1_Action();
    });
    EXPECT_EQ(app->settings().keyCodes[7], mk::Space);
}

TEST_F(ShortCut, DuplicateRefusedUntilCapturedAgain)
{
    run([](ShortCutDlg *d) {
        // Return is 36, which is row 5's default, so saving now finds a duplicate.
        capture(d, 0, {mk::Return}); // row 5 holds Return already
        EXPECT_EQ(d->Cell(0, 2), "36");
        // Saving is refused with the duplicate message: the dialog stays open, pReturn stays false
        // and the rows are untouched.
        QTest::mouseClick(d->PushButton1, Qt::LeftButton);
        EXPECT_TRUE(d->isVisible()) << "stays open";
        EXPECT_FALSE(d->pReturn);
        EXPECT_EQ(d->Cell(0, 2), "36") << "rows as they were";
        // Moving row 5 to Down removes the duplicate, so the second save closes the dialog.
        capture(d, 5, {mk::Down});
        QTest::mouseClick(d->PushButton1, Qt::LeftButton);
        EXPECT_TRUE(d->pReturn);
        EXPECT_FALSE(d->isVisible());
    }, 1);
    EXPECT_EQ(messages(), QStringList{"キーアサインが重複しています。"});
    const std::array<int32_t, 8> expected = {36, 3187, 3191, 1143, 4132, mk::Down, 4144, 48};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(app->settings().keyCodes[size_t(i)], expected[size_t(i)]) << i;
}

TEST_F(ShortCut, TableWithDuplicateFromFileCanStillBeCancelled)
{
    // Row 3 is given 48, the same code as row 7, before the dialog opens. Saving is therefore
    // refused with one message, and cancelling must still close the dialog and leave 48 in place.
    app->settings().keyCodes[3] = 48;
    run([](ShortCutDlg *d) {
        d->PushButton1_Action();
        EXPECT_FALSE(d->pReturn);
        d->PushButton2_Action();
        EXPECT_FALSE(d->isVisible());
    }, 1);
    EXPECT_EQ(app->settings().keyCodes[3], 48);
}

TEST_F(ShortCut, SortingByCodeIsNumericAndReadBackFollowsLabels)
{
    run([this](ShortCutDlg *d) {
        // The code column is unhidden so that its header section can be clicked to sort.
        d->ListBox1->setColumnHidden(2, false); // a heading the user can click
        auto *header = d->ListBox1->horizontalHeader();
        // The click lands 5 pixels inside section 2, at half the header's height.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
        QStringList codes;
        for (int r = 0; r < d->RowCount(); ++r)
            codes << d->Cell(r, 2);
        // The order is numeric: a string sort would put "1139" before "36".
        EXPECT_EQ(codes, QStringList({"36", "48", "1139", "1143", "3187", "3191", "4132", "4144"}));
        // "下のセルへ移動" (36) is now the first row; give it another key and save.
        EXPECT_EQ(d->Cell(0, 0), app->settings().keyItems[5]);
        capture(d, 0, {mk::Down});
        d->PushButton1_Action();
    });
    // The codes are written back by label rather than by row. Index 5, shown as row 0 after
    // sorting, gets Down, and every other index keeps its default.
    const std::array<int32_t, 8> expected = {1139, 3187, 3191, 1143, 4132, mk::Down, 4144, 48};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(app->settings().keyCodes[size_t(i)], expected[size_t(i)]) << i;
}

TEST_F(ShortCut, CompareRowsOnlyForTheCodeColumn)
{
    // Instance() gives the dialog without the driver, so rows are added by hand.
    ShortCutDlg *d = ShortCutDlg::Instance();
    d->AddRow("a");
    d->AddRow("b");
    d->SetCell(0, 2, "1139");
    d->SetCell(1, 2, "36");
    int32_t r = 99;
    // The comparison is handled only for column 2, where the result is the sign of the numeric
    // difference: 1139 against 36 gives 1, 36 against 1139 gives -1, and equal values give 0. For
    // column 0 it returns false.
    EXPECT_TRUE(d->ListBox1_CompareRows(0, 1, 2, r));
    EXPECT_EQ(r, 1);
    EXPECT_TRUE(d->ListBox1_CompareRows(1, 0, 2, r));
    EXPECT_EQ(r, -1);
    EXPECT_TRUE(d->ListBox1_CompareRows(0, 0, 2, r));
    EXPECT_EQ(r, 0);
    EXPECT_FALSE(d->ListBox1_CompareRows(0, 1, 0, r));
    // After Close, Instance() returns a new, empty dialog, which is closed here as well.
    d->Close();
    EXPECT_NE(ShortCutDlg::Instance(), d) << "closing ends the instance";
    EXPECT_EQ(ShortCutDlg::Instance()->RowCount(), 0);
    ShortCutDlg::Instance()->Close();
}

TEST_F(ShortCut, NoRowSelectedWhenTheTimerFiresChangesNothing)
{
    run([](ShortCutDlg *d) {
        d->ListBox1->selectRow(1);
        d->BevelButton1_Action();
        // The second press while waiting does not restart or end the capture.
        d->BevelButton1_Action(); // a second press while waiting changes nothing
        // With no row selected when the timer fires, the held A is written nowhere, yet the
        // capture still ends and save becomes usable again.
        d->ListBox1->clearSelection();
        fw::KeyState::instance().press(0x00);
        d->Timer1_Action();
        for (int r = 0; r < 8; ++r)
            EXPECT_EQ(d->Cell(r, 2), QString::number(kDefaults[size_t(r)]));
        EXPECT_FALSE(d->Capturing());
        EXPECT_TRUE(d->PushButton1->isEnabled());
        d->PushButton1_Action();
    });
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(app->settings().keyCodes[size_t(i)], kDefaults[size_t(i)]);
}

TEST_F(ShortCut, KeysDuringCaptureNeitherCancelNorMoveTheSelection)
{
    run([](ShortCutDlg *d) {
        d->ListBox1->selectRow(4);
        d->BevelButton1_Action();
        // During a capture, Down sent to the list and Escape sent to the dialog neither move the
        // selection nor close the dialog.
        QTest::keyClick(d->ListBox1, Qt::Key_Down);
        QTest::keyClick(d, Qt::Key_Escape);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->SelectedRow(), 4);
        // Escape held as the captured key is written to row 4.
        fw::KeyState::instance().press(mk::Escape);
        d->Timer1_Action();
        EXPECT_EQ(d->Cell(4, 2), QString::number(mk::Escape));
        // Once the capture has ended, Escape closes the dialog with pReturn false, so keyCodes[4]
        // keeps 4132.
        QTest::keyClick(d, Qt::Key_Escape); // now it is キャンセル
        EXPECT_FALSE(d->isVisible());
        EXPECT_FALSE(d->pReturn);
    });
    EXPECT_EQ(app->settings().keyCodes[4], 4132);
}

TEST(ShortCutDecode, PrefixesInFixedOrder)
{
    struct Case {
        int32_t code;
        const char *text;
    };
    // The prefixes always come out as Command, Control, Option, Shift. 4132 minus Return's 36
    // leaves 4096 for Shift, and 7680 is 4096 + 2048 + 1024 + 512 with key 0, A. 512 + 256 decodes
    // to "Command + A", and key 0x7F adds no name after "Option + ".
    const Case cases[] = {{1139, "Control + Home"}, {4132, "Shift + Return"}, {48, "Tab"},
                          {7680, "Command + Control + Option + Shift + A"}, {512 + 256, "Command + A"},
                          {2048 + 0x7F, "Option + "}};
    for (const Case &c : cases)
        EXPECT_EQ(ShortCutDlg::DecodeKeyCode(c.code), QString::fromUtf8(c.text)) << c.code;
}

TEST_F(ShortCut, RealKeyEventsHeldThroughTheWait)
{
    run([](ShortCutDlg *d) {
        QTest::qWait(20); // let activation settle: a deactivation forgets held keys
        d->ListBox1->selectRow(6);
        QTest::mouseClick(d->BevelButton1, Qt::LeftButton);
        // Real key events reach the held-key state. A Backtab pressed with Shift is recorded as
        // Shift + Tab, code 4144.
        QTest::keyPress(d->ListBox1, Qt::Key_Shift, Qt::ShiftModifier);
        QTest::keyPress(d->ListBox1, Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(d->SelectedRow(), 6) << "held keys do not move the selection";
        d->Timer1_Action();
        QTest::keyRelease(d->ListBox1, Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyRelease(d->ListBox1, Qt::Key_Shift, Qt::NoModifier);
        EXPECT_EQ(d->Cell(6, 1), "Shift + Tab");
        EXPECT_EQ(d->Cell(6, 2), "4144");
        // The keys are up now: a second capture finds nothing held.
        d->BevelButton1_Action();
        d->Timer1_Action();
        EXPECT_EQ(d->Cell(6, 2), "4144");
        d->PushButton2_Action();
    }, 1);
    EXPECT_EQ(messages(), QStringList{"無効なキーアサインです。"});
}

TEST_F(ShortCut, AKeyAMenuItemUsesIsAskedAboutAndKeptOnlyWhenTheUserSaysSo)
{
    // The menu bar is created so that the capture can be checked against the menu items' own keys.
    MenuBar1::instance();
    constexpr int kP = 0x23, kS = 0x01;
    const struct {
        const char *name;
        QList<int> keys;
        int answer;    // to the question; -1 none asked
        QString item;  // the menu item named
        QString text;  // what the row shows afterwards
    } cases[] = {
        {"keep", {mk::Control, kP}, Globals::CautionCancel, "ファイル > プリント...", "Control + P"},
        {"decline", {mk::Control, kP}, Globals::CautionAction, "ファイル > プリント...", "Control + Option + End"},
        {"with shift", {mk::Control, mk::Shift, kS}, Globals::CautionAction, "ファイル > 別名で保存...",
         "Control + Option + End"},
        {"free combination", {mk::Option, kP}, -1, "", "Option + P"},
    };
    for (const auto &c : cases) {
        fw::testing::reset();
        fw::testing::pushAct([&c](QWidget *w) {
            auto *d = static_cast<ShortCutDlg *>(w);
            capture(d, 2, c.keys);
            EXPECT_EQ(d->Cell(2, 1), c.text) << c.name;
            d->PushButton2_Action();
        });
        // An answer is queued only where a question is expected, and unanswered() == 0 confirms
        // that each queued answer was used.
        if (c.answer >= 0)
            fw::testing::pushButton(c.answer);
        app->ShowShortCutDlg();
        EXPECT_EQ(fw::testing::unanswered(), 0) << c.name;
        const QStringList said = messages();
        if (c.answer < 0) {
            EXPECT_TRUE(said.isEmpty()) << c.name;
            continue;
        }
        ASSERT_EQ(said.size(), 1) << c.name;
        // The question names the item between 「 and 」 and offers the buttons キャンセル and 設定する.
        EXPECT_TRUE(said[0].contains("「" + c.item + "」")) << said[0].toStdString();
        EXPECT_EQ(fw::testing::asked().last().buttons, (QStringList{"キャンセル", "設定する"}));
    }
}

TEST_F(ShortCut, AKeyWhoseReleaseWentElsewhereIsNotHeldForTheNextCapture)
{
    fw::testing::pushAct([](QWidget *w) {
        auto *d = static_cast<ShortCutDlg *>(w);
        QTest::qWait(20); // let activation settle: a deactivation forgets held keys
        d->ListBox1->selectRow(6);
        QTest::mouseClick(d->BevelButton1, Qt::LeftButton);
        // Each of the two empty captures raises a message. One is handled by the box act queued
        // below, the other by the queued button.
        d->Timer1_Action(); // nothing held: refused, and the message goes on Return
        QTest::mouseClick(d->BevelButton1, Qt::LeftButton);
        d->Timer1_Action(); // still nothing held
        // The Return that closed the first box was pressed on the box and never released in the
        // program, so it must not count as held here.
        EXPECT_EQ(d->Cell(6, 2), "4144") << "the Return that closed the message is not held";
        QTest::mouseClick(d->BevelButton1, Qt::LeftButton);
        QTest::keyPress(d->ListBox1, Qt::Key_K, Qt::ControlModifier);
        d->Timer1_Action();
        QTest::keyRelease(d->ListBox1, Qt::Key_K, Qt::ControlModifier);
        EXPECT_EQ(d->Cell(6, 1), "Control + K");
        d->PushButton1_Action();
    });
    // The message box goes on the press; its release reaches no window of the program.
    fw::testing::pushAct([](QWidget *box) {
        box->show();
        QTest::keyPress(box, Qt::Key_Return);
        EXPECT_FALSE(box->isVisible());
    });
    fw::testing::pushButton(1);
    app->ShowShortCutDlg();
    EXPECT_EQ(messages(), (QStringList{"無効なキーアサインです。", "無効なキーアサインです。"}));
    // 1024 + 0x28 is the code that reads back as "Control + K".
    EXPECT_EQ(app->settings().keyCodes[6], 1024 + 0x28);
}

TEST_F(ShortCut, KeysHeldForACaptureNeverActOnTheDialog)
{
    const struct {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QString text;
    } cases[] = {
        {"Return held past the wait (保存)", Qt::Key_Return, {}, "Return"},
        {"Escape held past the wait (キャンセル)", Qt::Key_Escape, {}, "Esc"},
        {"Shift + Tab (moves the selection)", Qt::Key_Backtab, Qt::ShiftModifier, "Shift + Tab"},
        {"Down (moves the selection)", Qt::Key_Down, {}, "↓"},
    };
    for (const auto &c : cases) {
        fw::testing::reset();
        fw::KeyState::instance().clear();
        bool stayed = false;
        fw::testing::pushAct([&](QWidget *w) {
            auto *d = static_cast<ShortCutDlg *>(w);
            QTest::qWait(20);
            d->ListBox1->setFocus();
            d->ListBox1->selectRow(2);
            QTest::mouseClick(d->BevelButton1, Qt::LeftButton);
            // The hold lambda sends a press or a release of the case's key, with the autorepeat
            // flag as given. The sequence is a first press, one repeat before the timer fires,
            // three repeat release/press pairs, and then the real release.
            auto hold = [&](bool press, bool repeat) {
                QTest::simulateEvent(d->ListBox1, press, c.key, c.mods, QString(), repeat);
            };
            // For the Shift case, Shift is pressed before the key, so both are held when the timer
            // fires.
            if (c.mods & Qt::ShiftModifier)
                QTest::simulateEvent(d->ListBox1, true, Qt::Key_Shift, Qt::ShiftModifier, QString(), false);
            hold(true, false);
            hold(true, true);
            d->Timer1_Action();
            for (int i = 0; i < 3; ++i) {
                hold(false, true);
                hold(true, true);
            }
            hold(false, false);
            if (c.mods & Qt::ShiftModifier)
                QTest::simulateEvent(d->ListBox1, false, Qt::Key_Shift, {}, QString(), false);
            // The dialog's visibility is recorded before Escape is sent. It shows that a held
            // Return or Escape neither saved nor cancelled.
            stayed = d->isVisible();
            EXPECT_EQ(d->SelectedRow(), 2) << c.name;
            EXPECT_EQ(d->Cell(2, 1), c.text) << c.name;
            // Released: keys act again, so Escape is キャンセル once more.
            QTest::keyClick(d->ListBox1, Qt::Key_Escape);
            EXPECT_FALSE(d->isVisible()) << c.name;
        });
        app->ShowShortCutDlg();
        EXPECT_TRUE(stayed) << c.name;
        // The dialog was closed by Escape, so row 2 keeps 3191.
        EXPECT_EQ(app->settings().keyCodes[2], 3191) << c.name;
        // After the dialog closes, KeyState is no longer keeping keys back.
        EXPECT_FALSE(fw::KeyState::instance().keepingKeysBack()) << c.name;
    }
}
