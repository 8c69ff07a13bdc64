// The key-assignment dialog and the application's driver of it: the list as filled from the key
// table, capture by the keys held when the timer fires, the duplicate check, sorting, read-back.
#include "app/App.h"
#include "common/CautionDialog.h"
#include "common/Globals.h"
#include "common/AppMenuBar.h"
#include "dialogs/ShortcutDialog.h"
#include "fw/KeyMap.h"
#include "fw/Testing.h"

#include <QHeaderView>
#include <algorithm>
#include <array>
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

// Codes that resetKeyAssignments leaves in the table, in row order; a test that cancels or refuses
// compares the saved table against these. Row 2 is 3191, shown as "Control + Option + End", which
// is what refused captures leave in place.
const std::array<int32_t, 8> kDefaults = {1139, 3187, 3191, 1143, 4132, 36, 4144, 48};
// Caption of the capture button when no capture is waiting; captureWaits treats any other caption
// as a wait in progress.
const QString kCaptureCaption = QStringLiteral("キー取得");

QTableWidget *keyListOf(const QWidget *d)
{
    // Looks the list up by object name, so every helper here depends on the dialog naming its
    // table "keyList".
    return d->findChild<QTableWidget *>(QStringLiteral("keyList"));
}

QPushButton *shortcutButton(const QWidget *d, const char *name)
{
    return d->findChild<QPushButton *>(QString::fromLatin1(name));
}

QString keyCell(const QWidget *d, int row, int column)
{
    const QTableWidgetItem *it = keyListOf(d)->item(row, column);
    // An empty cell and a missing item both read as an empty string, so a comparison fails on the
    // text rather than crashing.
    return it ? it->text() : QString();
}

int selectedKeyRow(const QWidget *d)
{
    const auto rows = keyListOf(d)->selectionModel()->selectedRows();
    // Returns -1 when nothing is selected, otherwise the first selected row. A Control-click on
    // the selected row gives -1.
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Clicks a row of the list; with Control held, a click on the selected row takes its selection.
void clickKeyRow(const QWidget *d, int row, Qt::KeyboardModifiers modifiers = {})
{
    QTableWidget *list = keyListOf(d);
    // Clicks the centre of the row's column-0 cell, which stays visible. The code column is
    // hidden, so its rect could not be clicked.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualRect(list->model()->index(row, 0)).center());
}

void clickKeyHeading(const QWidget *d, int column)
{
    QHeaderView *header = keyListOf(d)->horizontalHeader();
    // Clicks 5 pixels into the section at half the header's height. In the sorting tests, a second
    // click on the same heading reverses the order.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
}

bool captureWaits(const QWidget *d)
{
    // Compares the caption rather than the timer's state, so the wait counts as over only once the
    // dialog has restored the button.
    return shortcutButton(d, "captureButton")->text() != kCaptureCaption;
}

// Lets the wait of a capture run out; the capture reads the keys held then.
void waitForCapture(const QWidget *d)
{
    // Polls for up to 5000 ms. A failure is recorded and the test carries on, so the checks after
    // it still report.
    EXPECT_TRUE(QTest::qWaitFor([d] { return !captureWaits(d); }, 5000)) << "the capture never ended";
}

class ShortCut : public testing::Test {
protected:
    void SetUp() override
    {
        // Drops any menu bar a previous test made, so each test starts without one. The
        // menu-conflict test creates it on purpose.
        AppMenuBar::release();
        app = std::make_unique<App>();
        // Puts the table back to kDefaults, so row numbers and codes in each test refer to the
        // same commands.
        app->resetKeyAssignments();
        // Held keys are global state; without clearing, keys pressed by the previous test would
        // join this test's first capture.
        fw::KeyState::instance().clear();
        // The length of the wait is not under test.
        ShortcutDialog::setHoldTime(1);
    }
    void TearDown() override
    {
        // Restores the real hold time for tests outside this fixture and for the checks on the
        // timer's interval.
        ShortcutDialog::setHoldTime(ShortcutDialog::kHoldTime);
        fw::KeyState::instance().clear();
        app.reset();
        AppMenuBar::release();
    }
    // Runs the application's driver; act plays the user, who dismisses as many messages.
    void run(std::function<void(QWidget *)> act, int messages = 0)
    {
        // The act is queued before the dialog is shown; the driver hands the dialog to it once it
        // is on screen. Settling happens first, so every act starts with the dialog active.
        fw::testing::pushAct([act = std::move(act)](QWidget *d) {
            settle(d);
            act(d);
        });
        // Each expected message is answered with button 1. A test that sees a message must pass
        // the right count, or the dialog is left waiting for an answer.
        for (int i = 0; i < messages; ++i)
            fw::testing::pushButton(1);
        // Returns only after the dialog has closed, which is why callers check settings() right
        // after run.
        app->showKeyAssignmentDialog();
    }
    // The dialog active first: the window system's activation of it, arriving during a capture's
    // wait, would forget the keys held.
    static void settle(QWidget *d)
    {
        d->activateWindow();
        // The wait is recorded as a failure but does not stop the act.
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
    }
    // Selects a row, presses "キー取得" and holds the keys until the wait is over.
    static void capture(QWidget *d, int row, const QList<int> &keys)
    {
        // Selects the row first, because the capture button is disabled while no row is selected.
        clickKeyRow(d, row);
        QTest::mouseClick(shortcutButton(d, "captureButton"), Qt::LeftButton);
        // Presses go straight into KeyState rather than through key events, so only what the
        // dialog reads at the end of the wait is exercised.
        for (int k : keys)
            fw::KeyState::instance().press(k);
        waitForCapture(d);
        // Releases the keys after the capture, so a following capture in the same act starts with
        // nothing held.
        for (int k : keys)
            fw::KeyState::instance().release(k);
    }
    static void click(QWidget *d, const char *button) { QTest::mouseClick(shortcutButton(d, button), Qt::LeftButton); }
    static QStringList messages()
    {
        QStringList out;
        // Keeps only the records of kind "message", in the order they were asked, so questions
        // with other kinds do not count.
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
    // Undoes SetUp's one-millisecond hold, so the timer's interval below shows the real default of
    // 2000.
    ShortcutDialog::setHoldTime(ShortcutDialog::kHoldTime);
    run([this](QWidget *d) {
        EXPECT_EQ(d->windowTitle(), "キーアサイン設定");
        EXPECT_EQ(d->size(), QSize(400, 290));
        QTableWidget *list = keyListOf(d);
        ASSERT_EQ(list->rowCount(), 8);
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(keyCell(d, i, 0), app->settings().keyItems[size_t(i)]);
            EXPECT_EQ(keyCell(d, i, 2), QString::number(kDefaults[size_t(i)]));
        }
        EXPECT_EQ(keyCell(d, 0, 1), "Control + Home");
        EXPECT_EQ(keyCell(d, 4, 1), "Shift + Return");
        EXPECT_EQ(keyCell(d, 7, 1), "Tab");
        EXPECT_FALSE(list->isColumnHidden(0));
        EXPECT_FALSE(list->isColumnHidden(1));
        EXPECT_TRUE(list->isColumnHidden(2)) << "the code column is not seen";
        EXPECT_EQ(list->columnWidth(0), list->columnWidth(1));
        // The usable width excludes both frame edges and the scroll bar's hinted width; each
        // visible column gets half, rounded down by integer division.
        const int inner = list->width() - 2 * list->frameWidth() - list->verticalScrollBar()->sizeHint().width();
        EXPECT_EQ(list->columnWidth(0), inner / 2) << "the two visible columns share the width";
        EXPECT_FALSE(shortcutButton(d, "captureButton")->isEnabled());
        EXPECT_TRUE(shortcutButton(d, "saveButton")->isEnabled());
        EXPECT_TRUE(shortcutButton(d, "cancelButton")->isEnabled());
        EXPECT_TRUE(shortcutButton(d, "saveButton")->isDefault());
        auto *timer = d->findChild<QTimer *>(QStringLiteral("captureTimer"));
        ASSERT_NE(timer, nullptr);
        EXPECT_EQ(timer->interval(), 2000);
        EXPECT_TRUE(timer->isSingleShot());
        EXPECT_FALSE(timer->isActive());
        clickKeyRow(d, 3);
        EXPECT_TRUE(shortcutButton(d, "captureButton")->isEnabled());
        // A Control-click on the selected row clears the selection, and the capture button turns
        // off with it.
        clickKeyRow(d, 3, Qt::ControlModifier);
        EXPECT_EQ(selectedKeyRow(d), -1);
        EXPECT_FALSE(shortcutButton(d, "captureButton")->isEnabled());
        click(d, "cancelButton");
    });
    // Cancel leaves every code in the table as it was opened.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(app->settings().keyCodes[size_t(i)], kDefaults[size_t(i)]);
}

TEST_F(ShortCut, CaptureWritesTheHeldCombination)
{
    struct Case {
        const char *name;
        QList<int> keys;
        QString text; // "" = refused
        int32_t code;
    };
    // Cases with an empty text expect a refusal. For those the row keeps 3191, and one message has
    // to be answered.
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
        // Clears the previous case's records and queues, so messages() and asked() describe this
        // case alone.
        fw::testing::reset();
        run([&c](QWidget *d) {
            clickKeyRow(d, 2);
            QTest::mouseClick(shortcutButton(d, "captureButton"), Qt::LeftButton);
            // While waiting, Save and Cancel are disabled but the capture button stays enabled,
            // with a different caption.
            EXPECT_EQ(shortcutButton(d, "captureButton")->text(), "キーを押し続けて下さい");
            EXPECT_FALSE(shortcutButton(d, "saveButton")->isEnabled());
            EXPECT_FALSE(shortcutButton(d, "cancelButton")->isEnabled());
            EXPECT_TRUE(shortcutButton(d, "captureButton")->isEnabled());
            EXPECT_TRUE(d->findChild<QTimer *>(QStringLiteral("captureTimer"))->isActive());
            for (int k : c.keys)
                fw::KeyState::instance().press(k);
            waitForCapture(d);
            // Clears all keys rather than releasing them one by one, so the next case starts with
            // nothing held.
            fw::KeyState::instance().clear();
            EXPECT_EQ(shortcutButton(d, "captureButton")->text(), "キー取得");
            EXPECT_TRUE(shortcutButton(d, "saveButton")->isEnabled());
            EXPECT_TRUE(shortcutButton(d, "cancelButton")->isEnabled());
            EXPECT_EQ(keyCell(d, 2, 1), c.text.isEmpty() ? QString("Control + Option + End") : c.text) << c.name;
            EXPECT_EQ(keyCell(d, 2, 2), QString::number(c.text.isEmpty() ? 3191 : c.code)) << c.name;
            click(d, "cancelButton");
        }, c.text.isEmpty() ? 1 : 0);
        EXPECT_EQ(messages(), c.text.isEmpty() ? QStringList{"無効なキーアサインです。"} : QStringList{}) << c.name;
        if (c.text.isEmpty()) {
            EXPECT_EQ(fw::testing::asked().last().explanation, "再設定して下さい。");
        }
        // Cancel discards even a successful capture, so row 2 of the table keeps its default in
        // every case.
        EXPECT_EQ(app->settings().keyCodes[2], 3191) << "キャンセル keeps the table";
    }
}

TEST_F(ShortCut, TheRealTimerEndsTheCapture)
{
    run([](QWidget *d) {
        // The dialog active first: an application deactivation forgets held keys.
        settle(d);
        clickKeyRow(d, 7);
        QTest::mouseClick(shortcutButton(d, "captureButton"), Qt::LeftButton);
        fw::KeyState::instance().press(mk::Space);
        // Polls until the caption returns; the one-millisecond hold set in SetUp makes the timer's
        // own firing end the wait.
        QTRY_VERIFY_WITH_TIMEOUT(!captureWaits(d), 2000);
        EXPECT_EQ(keyCell(d, 7, 2), QString::number(mk::Space));
        click(d, "saveButton");
    });
    EXPECT_EQ(app->settings().keyCodes[7], mk::Space);
}

TEST_F(ShortCut, AHoldTimeChangedDuringTheWaitCountsFromItsStart)
{
    ShortcutDialog::setHoldTime(3600 * 1000);
    run([](QWidget *d) {
        clickKeyRow(d, 7);
        QTest::mouseClick(shortcutButton(d, "captureButton"), Qt::LeftButton);
        fw::KeyState::instance().press(mk::Space);
        // Within 50 ms the hour-long wait must still be running, or the capture ended early.
        EXPECT_FALSE(QTest::qWaitFor([d] { return !captureWaits(d); }, 50)) << "an hour is not over yet";
        // Shortening the hold to 0 ends the wait at once: the elapsed time is measured from the
        // wait's start and already exceeds the new length.
        ShortcutDialog::setHoldTime(0);
        waitForCapture(d);
        EXPECT_EQ(keyCell(d, 7, 2), QString::number(mk::Space));
        click(d, "saveButton");
    });
    EXPECT_EQ(app->settings().keyCodes[7], mk::Space);
}

TEST_F(ShortCut, DuplicateRefusedUntilCapturedAgain)
{
    run([](QWidget *d) {
        // This gives two rows the code 36, so the save below is refused and the message answered
        // by run.
        capture(d, 0, {mk::Return}); // row 5 holds Return already
        EXPECT_EQ(keyCell(d, 0, 2), "36");
        click(d, "saveButton");
        EXPECT_TRUE(d->isVisible()) << "stays open";
        // A refused save leaves every row as it was, including the captured duplicate.
        EXPECT_EQ(keyCell(d, 0, 2), "36") << "rows as they were";
        // Moving row 5 to Down removes the clash, so this save closes the dialog.
        capture(d, 5, {mk::Down});
        click(d, "saveButton");
        EXPECT_FALSE(d->isVisible());
    },
        1);
    EXPECT_EQ(messages(), QStringList{"キーアサインが重複しています。"});
    // Row 0 keeps its captured Return (36) and row 5 has Down; all other rows keep their defaults.
    const std::array<int32_t, 8> expected = {36, 3187, 3191, 1143, 4132, mk::Down, 4144, 48};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(app->settings().keyCodes[size_t(i)], expected[size_t(i)]) << i;
}

TEST_F(ShortCut, TableWithDuplicateFromFileCanStillBeCancelled)
{
    // Rows 3 and 7 now share 48 before the dialog opens, as if the table had been loaded with a
    // clash.
    app->settings().keyCodes[3] = 48;
    run([](QWidget *d) {
        click(d, "saveButton");
        EXPECT_TRUE(d->isVisible()) << "refused";
        click(d, "cancelButton");
        EXPECT_FALSE(d->isVisible());
    },
        1);
    EXPECT_EQ(messages(), QStringList{"キーアサインが重複しています。"});
    // Refusing the save and cancelling leaves the table as given, duplicate included.
    EXPECT_EQ(app->settings().keyCodes[3], 48);
}

TEST_F(ShortCut, SortingByALabelAndReadBackFollowsLabels)
{
    const QString moveDown = app->settings().keyItems[5];
    run([&moveDown](QWidget *d) {
        clickKeyHeading(d, 0);
        QStringList shown;
        for (int r = 0; r < keyListOf(d)->rowCount(); ++r)
            shown << keyCell(d, r, 0);
        QStringList sorted = shown;
        // QString::compare is case-sensitive and compares UTF-16 code units. The shown order must
        // match that exactly.
        std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) { return QString::compare(a, b) < 0; });
        EXPECT_EQ(shown, sorted);
        // Give row 5's command, wherever it shows now, another key and save.
        const int row = int(shown.indexOf(moveDown));
        ASSERT_GE(row, 0);
        capture(d, row, {mk::Down});
        click(d, "saveButton");
    });
    // Only index 5 changed, which shows that read-back follows each row's command and not its
    // position on screen.
    const std::array<int32_t, 8> expected = {1139, 3187, 3191, 1143, 4132, mk::Down, 4144, 48};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(app->settings().keyCodes[size_t(i)], expected[size_t(i)]) << i;
}

TEST(ShortCutList, TheCodeColumnSortsByNumberTheOthersByText)
{
    // As text, "1139" sorts before "200" and "36". As numbers, the order is 36, 200, 1139.
    const QList<ShortcutDialog::Assignment> rows = {{"b", "x", 1139}, {"a", "z", 36}, {"c", "y", 200}};
    // This test calls ShortcutDialog::ask directly, without an App. The act is queued first
    // because ask does not return until the dialog closes.
    fw::testing::pushAct([](QWidget *d) {
        auto column = [d](int c) {
            QStringList out;
            for (int r = 0; r < keyListOf(d)->rowCount(); ++r)
                out << keyCell(d, r, c);
            return out;
        };
        clickKeyHeading(d, 2);
        EXPECT_EQ(column(2), QStringList({"36", "200", "1139"})) << "by number, not by text";
        clickKeyHeading(d, 2);
        EXPECT_EQ(column(2), QStringList({"1139", "200", "36"}));
        clickKeyHeading(d, 1);
        EXPECT_EQ(column(1), QStringList({"x", "y", "z"}));
        clickKeyHeading(d, 0);
        EXPECT_EQ(column(0), QStringList({"a", "b", "c"}));
        clickKeyHeading(d, 0);
        EXPECT_EQ(column(0), QStringList({"c", "b", "a"}));
        QTest::mouseClick(shortcutButton(d, "saveButton"), Qt::LeftButton);
    });
    // Returns the rows in the order they are shown at Save. The last sort left them c, b, a, so c
    // comes first with code 200 and a comes last with keys "z".
    const auto saved = ShortcutDialog::ask(rows, nullptr, QStringLiteral("30%,30%,30%"));
    ASSERT_TRUE(saved.has_value());
    ASSERT_EQ(saved->size(), 3);
    EXPECT_EQ((*saved)[0].command, "c");
    EXPECT_EQ((*saved)[0].code, 200);
    EXPECT_EQ((*saved)[2].command, "a");
    EXPECT_EQ((*saved)[2].keys, "z");
    // Every use starts from a fresh list: only the rows it was given.
    fw::testing::pushAct([](QWidget *d) {
        EXPECT_EQ(keyListOf(d)->rowCount(), 1);
        QTest::mouseClick(shortcutButton(d, "cancelButton"), Qt::LeftButton);
    });
    // Closing with Cancel makes ask return nullopt. The single row also shows that no rows are
    // left over from the previous call.
    EXPECT_EQ(ShortcutDialog::ask({{"only", "A", 0}}), std::nullopt);
}

TEST_F(ShortCut, NoRowSelectedWhenTheTimerFiresChangesNothing)
{
    ShortcutDialog::setHoldTime(3600 * 1000);
    run([](QWidget *d) {
        clickKeyRow(d, 1);
        QTest::mouseClick(shortcutButton(d, "captureButton"), Qt::LeftButton);
        // The second click lands while the capture is waiting, and the test expects it to change
        // nothing.
        QTest::mouseClick(shortcutButton(d, "captureButton"), Qt::LeftButton); // a second press while waiting changes nothing
        // The selection is cleared during the wait, so when the wait ends there is no row to write
        // to, and the held A is dropped without a message.
        clickKeyRow(d, 1, Qt::ControlModifier);
        EXPECT_EQ(selectedKeyRow(d), -1);
        fw::KeyState::instance().press(0x00);
        ShortcutDialog::setHoldTime(0);
        waitForCapture(d);
        for (int r = 0; r < 8; ++r)
            EXPECT_EQ(keyCell(d, r, 2), QString::number(kDefaults[size_t(r)]));
        EXPECT_FALSE(captureWaits(d));
        EXPECT_TRUE(shortcutButton(d, "saveButton")->isEnabled());
        click(d, "saveButton");
    });
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(app->settings().keyCodes[size_t(i)], kDefaults[size_t(i)]);
}

TEST_F(ShortCut, KeysDuringCaptureNeitherCancelNorMoveTheSelection)
{
    ShortcutDialog::setHoldTime(3600 * 1000);
    run([](QWidget *d) {
        clickKeyRow(d, 4);
        QTest::mouseClick(shortcutButton(d, "captureButton"), Qt::LeftButton);
        // Keys sent as events during the wait must not move the selection, and Escape must not
        // close the dialog.
        QTest::keyClick(keyListOf(d), Qt::Key_Down);
        QTest::keyClick(d, Qt::Key_Escape);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(selectedKeyRow(d), 4);
        fw::KeyState::instance().press(mk::Escape);
        ShortcutDialog::setHoldTime(0);
        waitForCapture(d);
        // The capture stores Escape's own code, because it was read from KeyState rather than
        // handled as a key event.
        EXPECT_EQ(keyCell(d, 4, 2), QString::number(mk::Escape));
        // Once the capture is done, Escape cancels again, so the captured code is thrown away and
        // row 4 keeps 4132.
        QTest::keyClick(d, Qt::Key_Escape); // now it is キャンセル
        EXPECT_FALSE(d->isVisible());
    });
    EXPECT_EQ(app->settings().keyCodes[4], 4132);
}

TEST(ShortCutDecode, PrefixesInFixedOrder)
{
    struct Case {
        int32_t code;
        const char *text;
    };
    // 4132 shows "Shift + Return", so 36 is Return and 4096 is Shift. 512+256 shows only "Command
    // + A", so 256 adds no prefix.
    const Case cases[] = {{1139, "Control + Home"}, {4132, "Shift + Return"}, {48, "Tab"},
                          {7680, "Command + Control + Option + Shift + A"}, {512 + 256, "Command + A"},
                          {2048 + 0x7F, "Option + "}};
    for (const Case &c : cases)
        EXPECT_EQ(ShortcutDialog::keysText(c.code), QString::fromUtf8(c.text)) << c.code;
}

TEST_F(ShortCut, RealKeyEventsHeldThroughTheWait)
{
    run([](QWidget *d) {
        settle(d); // the dialog active first: a deactivation forgets held keys
        clickKeyRow(d, 6);
        QTest::mouseClick(shortcutButton(d, "captureButton"), Qt::LeftButton);
        // These are real key events sent to the list, which the dialog records as held keys. Shift
        // + Backtab is captured as Shift + Tab, code 4144.
        QTest::keyPress(keyListOf(d), Qt::Key_Shift, Qt::ShiftModifier);
        QTest::keyPress(keyListOf(d), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(selectedKeyRow(d), 6) << "held keys do not move the selection";
        waitForCapture(d);
        QTest::keyRelease(keyListOf(d), Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyRelease(keyListOf(d), Qt::Key_Shift, Qt::NoModifier);
        EXPECT_EQ(keyCell(d, 6, 1), "Shift + Tab");
        EXPECT_EQ(keyCell(d, 6, 2), "4144");
        // The keys are up now: a second capture finds nothing held.
        QTest::mouseClick(shortcutButton(d, "captureButton"), Qt::LeftButton);
        waitForCapture(d);
        EXPECT_EQ(keyCell(d, 6, 2), "4144");
        click(d, "cancelButton");
    },
        1);
    EXPECT_EQ(messages(), QStringList{"無効なキーアサインです。"});
}

TEST_F(ShortCut, AKeyAMenuItemUsesIsAskedAboutAndKeptOnlyWhenTheUserSaysSo)
{
    // Creates the menu bar, so its items' shortcuts exist for the clash check; SetUp had released
    // it.
    AppMenuBar::instance();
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
        fw::testing::pushAct([&c](QWidget *d) {
            settle(d);
            capture(d, 2, c.keys);
            EXPECT_EQ(keyCell(d, 2, 1), c.text) << c.name;
            click(d, "cancelButton");
        });
        // Only cases that expect a question queue an answer; the free combination must ask
        // nothing.
        if (c.answer >= 0)
            fw::testing::pushButton(c.answer);
        app->showKeyAssignmentDialog();
        // No queued answer may be left over. A pushed answer that no question consumed would show
        // an expected question was never asked.
        EXPECT_EQ(fw::testing::unanswered(), 0) << c.name;
        const QStringList said = messages();
        if (c.answer < 0) {
            EXPECT_TRUE(said.isEmpty()) << c.name;
            continue;
        }
        ASSERT_EQ(said.size(), 1) << c.name;
        // The message has to name the clashing item inside 「」, for example the print item for
        // Control + P.
        EXPECT_TRUE(said[0].contains("「" + c.item + "」")) << said[0].toStdString();
        EXPECT_EQ(fw::testing::asked().last().buttons, (QStringList{"キャンセル", "設定する"}));
    }
}

TEST_F(ShortCut, AKeyWhoseReleaseWentElsewhereIsNotHeldForTheNextCapture)
{
    fw::testing::pushAct([](QWidget *d) {
        settle(d); // the dialog active first: a deactivation forgets held keys
        clickKeyRow(d, 6);
        QTest::mouseClick(shortcutButton(d, "captureButton"), Qt::LeftButton);
        // Nothing is held, so this first capture is refused. The second act below closes the
        // message box with a Return press whose release never reaches the dialog.
        waitForCapture(d); // nothing held: refused, and the message goes on Return
        QTest::mouseClick(shortcutButton(d, "captureButton"), Qt::LeftButton);
        waitForCapture(d); // still nothing held
        // If the unreleased Return counted as held, this second capture would have stored it
        // instead of being refused.
        EXPECT_EQ(keyCell(d, 6, 2), "4144") << "the Return that closed the message is not held";
        QTest::mouseClick(shortcutButton(d, "captureButton"), Qt::LeftButton);
        QTest::keyPress(keyListOf(d), Qt::Key_K, Qt::ControlModifier);
        waitForCapture(d);
        QTest::keyRelease(keyListOf(d), Qt::Key_K, Qt::ControlModifier);
        EXPECT_EQ(keyCell(d, 6, 1), "Control + K");
        click(d, "saveButton");
    });
    // The message box goes on the press; its release reaches no window of the program.
    fw::testing::pushAct([](QWidget *box) {
        // The box is shown and sent only a press. Its hiding on the press is what leaves the
        // release without a window of the program to receive it.
        box->show();
        QTest::keyPress(box, Qt::Key_Return);
        EXPECT_FALSE(box->isVisible());
    });
    // The second refusal's message is answered with button 1, like the messages answered by run.
    fw::testing::pushButton(1);
    app->showKeyAssignmentDialog();
    EXPECT_EQ(messages(), (QStringList{"無効なキーアサインです。", "無効なキーアサインです。"}));
    // Control + K, captured from real events, is saved as 1024 + 0x28. The Control part matches
    // the 1024 bit in 1139 ("Control + Home").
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
        fw::testing::pushAct([&](QWidget *d) {
            QTableWidget *list = keyListOf(d);
            settle(d);
            clickKeyRow(d, 2);
            list->setFocus();
            QTest::mouseClick(shortcutButton(d, "captureButton"), Qt::LeftButton);
            // Sends press or release events to the list, with a flag for auto-repeat. Repeats on
            // each side of the wait mimic a key held down past the end of the wait.
            auto hold = [&](bool press, bool repeat) {
                QTest::simulateEvent(list, press, c.key, c.mods, QString(), repeat);
            };
            // Backtab is sent with Shift held, so a separate Shift press comes first and its
            // release comes last.
            if (c.mods & Qt::ShiftModifier)
                QTest::simulateEvent(list, true, Qt::Key_Shift, Qt::ShiftModifier, QString(), false);
            hold(true, false);
            hold(true, true);
            waitForCapture(d);
            for (int i = 0; i < 3; ++i) {
                hold(false, true);
                hold(true, true);
            }
            hold(false, false);
            if (c.mods & Qt::ShiftModifier)
                QTest::simulateEvent(list, false, Qt::Key_Shift, {}, QString(), false);
            // The flag is read after every event has been sent, so Return or Escape held past the
            // wait must not have saved or cancelled.
            stayed = d->isVisible();
            EXPECT_EQ(selectedKeyRow(d), 2) << c.name;
            EXPECT_EQ(keyCell(d, 2, 1), c.text) << c.name;
            // Released: keys act again, so Escape is キャンセル once more.
            QTest::keyClick(list, Qt::Key_Escape);
            EXPECT_FALSE(d->isVisible()) << c.name;
        });
        app->showKeyAssignmentDialog();
        EXPECT_TRUE(stayed) << c.name;
        EXPECT_EQ(app->settings().keyCodes[2], 3191) << c.name;
        // After the dialog has closed, KeyState must no longer be keeping keys back, or keys would
        // stay blocked for the rest of the program.
        EXPECT_FALSE(fw::KeyState::instance().keepingKeysBack()) << c.name;
    }
}
