// Automatic insertion: the dialog, the generators and the command that joins them.
#include "SettingsTestSupport.h"
#include "support/DocumentWindowProbe.h"

#include "common/AppHost.h"
#include "document/settings/AutoInsertDialog.h"
#include "support/DialogHands.h"
#include "support/WindowScenes.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

using namespace settingstest;

namespace {

class AutoInsert : public Windows {};

// Types a field's text as a person would: key by key, or through the input method for what no
// key gives (full-width digits, kanji).
void enterInField(QWidget *d, const char *name, const QString &text)
{
    bool keys = true;
    for (QChar c : text)
        keys = keys && c.unicode() < 0x80;
    if (keys)
        hands::typeInto(d, name, text);
    else
        hands::commitInto(d, name, text);
}

TEST_P(AutoInsert, GeneratorsWriteTheirSequences)
{
    // One column of five rows; the generators take the column, then the first and last zero-based
    // rows, so 0 to 4 covers the whole column.
    table(1, 5);
    SettingsCommands *x = lw();
    // Start 10, step -3: the rows from 0 to 4 get 10, 7, 4, 1 and -2, with a negative value
    // written as it falls.
    x->insertNumbers(0, 0, 4, 10, -3);
    EXPECT_EQ(column(0), QStringList({"10", "7", "4", "1", "-2"}));

    // Each case picks its generator by kind (2 for month/day, any other for year/month/day) and
    // writes rows 0 to rows - 1.
    struct DateCase {
        const char *year, *month, *day, *sep1, *sep2;
        bool zeros;
        int kind, rows;
        QStringList expected;
    };
    // The cases cover leap and century years, month and year ends, leading zeros, a zero month
    // kept as typed and separators of any text; a day or month past the calendar is written as
    // given, and the next row carries on into the following month or year.
    const DateCase dates[] = {
        {"2024", "2", "28", "", "/", false, 2, 3, {"2/28", "2/29", "3/1"}},
        {"2023", "2", "28", "", "/", false, 2, 3, {"2/28", "3/1", "3/2"}},
        // Century years follow the calendar: 1900 has no February 29.
        {"1900", "2", "28", "", "/", false, 2, 3, {"2/28", "3/1", "3/2"}},
        {"2000", "2", "28", "", "/", false, 2, 3, {"2/28", "2/29", "3/1"}},
        {"2023", "12", "31", "/", "/", false, 3, 2, {"2023/12/31", "2024/1/1"}},
        {"2023", "12", "31", "/", "/", true, 3, 2, {"2023/12/31", "2024/01/01"}},
        {"2023", "0", "9", "-", "-", true, 3, 1, {"2023-00-09"}},
        {"2023", "4", "30", "", "月", false, 2, 2, {"4月30", "5月1"}},
        {"2023", "2", "30", "", "/", false, 2, 2, {"2/30", "3/1"}},
        {"2023", "13", "5", "", "/", false, 2, 2, {"13/5", "1/1"}},
    };
    for (const DateCase &d : dates) {
        // The five rows are emptied first, so every case meets the same empty column whatever a
        // generator does with filled cells.
        for (int r = 0; r < 5; ++r)
            g()->tableModel().setText(r, 0, QString());
        if (d.kind == 2)
            x->insertMonthDays(0, 0, d.rows - 1, d.year, d.month, d.sep2, d.day, d.zeros);
        else
            x->insertDates(0, 0, d.rows - 1, d.year, d.sep1, d.month, d.sep2, d.day, d.zeros);
        // Only the first d.rows rows are compared, and the streamed date names the case that
        // failed.
        EXPECT_EQ(column(0).mid(0, d.rows), d.expected) << d.year << "/" << d.month << "/" << d.day;
    }

    // Rows 0 to 3 from start value 5: the expected names run 金, 土, 日 and then wrap to 月. The same
    // call with true adds the 曜日 suffix to each name.
    x->insertWeekdays(0, 0, 3, 5, false);
    EXPECT_EQ(column(0).mid(0, 4), QStringList({"金", "土", "日", "月"}));
    x->insertWeekdays(0, 0, 3, 5, true);
    EXPECT_EQ(column(0).mid(0, 4), QStringList({"金曜日", "土曜日", "日曜日", "月曜日"}));

    fill(0, {"a", "", " ", "", "b"});
    // With the only-empty flag, "x" lands only in the truly empty rows; a cell holding one space
    // counts as filled and keeps its text.
    x->insertText(0, 0, 4, QStringLiteral("x"), true);
    EXPECT_EQ(column(0), QStringList({"a", "x", " ", "x", "b"}));
    // Without the flag every row in range is written, here with empty text, which clears the whole
    // column.
    x->insertText(0, 0, 4, QString(), false);
    EXPECT_EQ(column(0), QStringList({"", "", "", "", ""}));

    // A first row after the last writes nothing; rows outside the grid are never reached.
    x->insertNumbers(0, 3, 2, 1, 1);
    // First row -3 and last row 9 reach past both ends; the expected 1 to 5 shows the range is
    // held to rows 0 to 4 before counting starts, so the start value lands on row 0.
    x->insertNumbers(0, -3, 9, 1, 1);
    EXPECT_EQ(column(0), QStringList({"1", "2", "3", "4", "5"}));
    // A one-column table has no column 7, so the column keeps what it held.
    x->insertNumbers(7, 0, 4, 1, 1);
    EXPECT_EQ(column(0), QStringList({"1", "2", "3", "4", "5"}));
}

TEST_P(AutoInsert, DialogShowsTheRowsAndTheStartDate)
{
    // Three columns and five rows, with the third column selected; the dialog names that column
    // one-based as "3" and offers rows 1 to 5, the whole grid.
    table(3, 5);
    g()->setSelectedColumn(2);
    QStringList seen;
    // pushAct queues a script that runs on the next dialog shown; this one reads the prefilled
    // fields and then cancels.
    fw::testing::pushAct([&](QWidget *d) {
        seen << ctl<QLabel>(d, "columnLabel")->text() << text(d, "firstRowField") << text(d, "lastRowField")
             << text(d, "yearField") << text(d, "monthField") << text(d, "dayField")
             << text(d, "yearMonthSeparatorField") << text(d, "monthDaySeparatorField");
        EXPECT_TRUE(ctl<QRadioButton>(d, "numbersButton")->isChecked());
        hands::click(d, "cancelButton");
    });
    win->runMenuHandler(QStringLiteral("OpAutoIns"), 0);
    // Besides the rows, the start date defaults to 2024/2/28, with "/" both between year and month
    // and between month and day.
    EXPECT_EQ(seen, QStringList({"3", "1", "5", "2024", "2", "28", "/", "/"}));
    EXPECT_EQ(fw::testing::asked().last().kind, QStringLiteral("dialog:AutoInsertDialog"));
    EXPECT_EQ(fw::testing::asked().last().title, QStringLiteral("自動挿入の設定"));
    // Cancelling writes nothing, so the document stays at its save point and the column stays
    // empty.
    EXPECT_FALSE(win->document().isModified());
    EXPECT_FALSE(win->document().isModified());
    EXPECT_EQ(column(2), QStringList({"", "", "", "", ""}));

    // With a block, its rows; the block's columns play no part.
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win));
    // The block covers zero-based rows 1 to 3, which the dialog shows one-based as 2 to 4.
    scenes::makeBlock(win, 1, 0, 3, 0);
    ASSERT_EQ(scenes::block(win), (QList<int>{1, 0, 3, 0}));
    seen.clear();
    fw::testing::pushAct([&](QWidget *d) {
        seen << text(d, "firstRowField") << text(d, "lastRowField");
        hands::click(d, "cancelButton");
    });
    win->runMenuHandler(QStringLiteral("OpAutoIns"), 0);
    EXPECT_EQ(seen, QStringList({"2", "4"}));
}

TEST_P(AutoInsert, DialogEnablesTheFieldsOfTheChosenKind)
{
    table(1, 1);
    fw::testing::pushAct([&](QWidget *d) {
        // A field counts as on only while enabled; each kind lists the fields it turns on, and
        // every other field in the list must be off.
        auto enabled = [&](const char *n) { return ctl<QWidget>(d, n)->isEnabled(); };
        const char *fields[] = {"startField", "stepField", "yearField", "yearMonthSeparatorField", "monthField",
                                "monthDaySeparatorField", "dayField", "textField", "weekdayPopup", "weekdaySuffixCheck",
                                "leadingZerosCheck"};
        const struct {
            const char *radio;
            const char *on;
        } kinds[] = {
            {"numbersButton", "startField stepField"},
            {"monthDayButton", "yearField monthField monthDaySeparatorField dayField leadingZerosCheck"},
            {"yearMonthDayButton", "yearField yearMonthSeparatorField monthField monthDaySeparatorField dayField leadingZerosCheck"},
            {"weekdaysButton", "weekdayPopup weekdaySuffixCheck"},
            {"textButton", "textField"},
        };
        // A text typed for one kind stays while the others are tried.
        hands::click(d, "textButton");
        enterInField(d, "textField", QStringLiteral("kept"));
        for (const auto &k : kinds) {
            hands::click(d, k.radio);
            const QStringList on = QString::fromLatin1(k.on).split(' ');
            for (const char *f : fields)
                EXPECT_EQ(enabled(f), on.contains(QString::fromLatin1(f))) << k.radio << " " << f;
            // The only-empty check stays enabled whatever kind is chosen.
            EXPECT_TRUE(enabled("onlyEmptyCheck"));
            // The leap-year note is drawn black only for the month/day kind and grey (127, 127,
            // 127) for every other kind.
            const QColor note = ctl<QLabel>(d, "leapYearNote")->palette().color(QPalette::WindowText);
            EXPECT_EQ(note, QString::fromLatin1(k.radio) == "monthDayButton" ? QColor(0, 0, 0) : QColor(127, 127, 127));
        }
        // Switching kinds disables the text field but keeps what was typed into it.
        EXPECT_EQ(text(d, "textField"), QStringLiteral("kept"));
        hands::click(d, "cancelButton");
    });
    // A cancelled dialog makes openAutoInsertDialog return false.
    EXPECT_FALSE(lw()->openAutoInsertDialog(0, 0));
}

// Each case holds a dialog script that enters values before OK, and the column-1 texts expected
// after it.
struct RunCase {
    const char *name;
    std::function<void(QWidget *)> fill;
    QStringList expected;
};

TEST_P(AutoInsert, OkRunsTheChosenGeneratorOverTheTypedRows)
{
    const RunCase cases[] = {
        {"numbers default", [](QWidget *d) { enterInField(d, "startField", "5"); enterInField(d, "stepField", "2"); }, {"5", "7", "9", "11", "13"}},
        {"rows 2 to 4", [](QWidget *d) {
             // Rows 2 to 4 typed one-based become zero-based rows 1 to 3, and rows 0 and 4 stay
             // empty.
             enterInField(d, "firstRowField", "2"); enterInField(d, "lastRowField", "4");
             enterInField(d, "startField", "1"); enterInField(d, "stepField", "1"); }, {"", "1", "2", "3", ""}},
        {"to the last row", [](QWidget *d) {
             enterInField(d, "firstRowField", "1"); enterInField(d, "lastRowField", "5");
             // The start "1.9" is written as 1, and the full-width step "０" is read as 0, so every
             // row repeats 1.
             enterInField(d, "startField", "1.9"); enterInField(d, "stepField", "０"); }, {"1", "1", "1", "1", "1"}},
        {"month/day", [](QWidget *d) { hands::click(d, "monthDayButton"); hands::tick(d, "leadingZerosCheck", true); }, {"02/28", "02/29", "03/01", "03/02", "03/03"}},
        {"year/month/day", [](QWidget *d) { hands::click(d, "yearMonthDayButton"); enterInField(d, "yearMonthSeparatorField", "."); }, {"2024.2/28", "2024.2/29", "2024.3/1", "2024.3/2", "2024.3/3"}},
        {"weekdays", [](QWidget *d) {
             // Popup row 6 with the suffix ticked starts the run at 土曜日 and goes on through the
             // week.
             hands::click(d, "weekdaysButton"); hands::chooseRow(d, "weekdayPopup", 6);
             hands::tick(d, "weekdaySuffixCheck", true); }, {"土曜日", "日曜日", "月曜日", "火曜日", "水曜日"}},
        {"fixed text", [](QWidget *d) { hands::click(d, "textButton"); enterInField(d, "textField", "済"); }, {"済", "済", "済", "済", "済"}},
    };
    // Each case builds a fresh window through SetUp and closes it with TearDown, so no case sees
    // another's writes.
    for (const RunCase &c : cases) {
        SetUp();
        table(2, 5);
        // Column 1 of two is selected, so the dialog writes there and column 0 must stay
        // untouched.
        g()->setSelectedColumn(1);
        fw::testing::pushAct([&](QWidget *d) {
            c.fill(d);
            hands::click(d, "okButton");
        });
        win->runMenuHandler(QStringLiteral("OpAutoIns"), 0);
        EXPECT_EQ(column(1), c.expected) << c.name;
        EXPECT_EQ(column(0), QStringList({"", "", "", "", ""})) << c.name;
        EXPECT_TRUE(win->document().isModified()) << c.name;
        EXPECT_TRUE(win->document().isModified()) << c.name;
        TearDown();
    }
    // The test ends holding a window, as it did when it began.
    SetUp();
}

TEST_P(AutoInsert, AFieldWithoutAUsableNumberIsRefusedAndTheDialogStaysOpen)
{
    struct Bad {
        const char *kind, *field, *typed, *message;
    };
    // The row limits follow the three-row table: the first row must lie in 1 to 3 and the last in
    // 0 to 3. An eleven-digit number is refused like any other out-of-range value, and the
    // full-width "３２" is read as 32 and refused as a day.
    const Bad cases[] = {
        {"numbersButton", "firstRowField", "", "開始行には1〜3の数を入力して下さい。"},
        {"numbersButton", "firstRowField", "0", "開始行には1〜3の数を入力して下さい。"},
        {"numbersButton", "firstRowField", "4", "開始行には1〜3の数を入力して下さい。"},
        {"numbersButton", "firstRowField", "99999999999", "開始行には1〜3の数を入力して下さい。"},
        {"numbersButton", "lastRowField", "-1", "終了行には0〜3の数を入力して下さい。"},
        {"numbersButton", "lastRowField", "99", "終了行には0〜3の数を入力して下さい。"},
        {"numbersButton", "startField", "abc", "初期値には数を入力して下さい。"},
        {"numbersButton", "stepField", "2x", "ピッチには数を入力して下さい。"},
        {"monthDayButton", "yearField", "", "年には1〜9999の数を入力して下さい。"},
        {"yearMonthDayButton", "monthField", "13", "月には1〜12の数を入力して下さい。"},
        {"yearMonthDayButton", "dayField", "３２", "日には1〜31の数を入力して下さい。"},
    };
    for (const Bad &c : cases) {
        SetUp();
        table(1, 3);
        fw::testing::pushAct([&](QWidget *d) {
            hands::click(d, c.kind);
            // Start and step get valid values first, so only the field under test is bad.
            enterInField(d, "startField", "1");
            enterInField(d, "stepField", "1");
            enterInField(d, c.field, QString::fromUtf8(c.typed));
            hands::click(d, "okButton");
            // The refusal shows as a message, and confirmed() stays false because OK did not end
            // the dialog.
            EXPECT_EQ(fw::testing::asked().last().message, QString::fromUtf8(c.message)) << c.field;
            EXPECT_FALSE(static_cast<SettingsDialog *>(d)->confirmed()) << c.field; // not ended
            // Put right, the same dialog runs.
            enterInField(d, c.field, QStringLiteral("２"));
            hands::click(d, "okButton");
        });
        fw::testing::pushButton(1);
        win->runMenuHandler(QStringLiteral("OpAutoIns"), 0);
        EXPECT_TRUE(win->document().isModified()) << c.field;
        // Some text must reach column 0, whichever generator the case picked.
        EXPECT_FALSE(column(0).join(QString()).isEmpty()) << c.field;
        TearDown();
    }
    SetUp();
}

TEST_P(AutoInsert, OverwriteQuestionGuardsFilledCells)
{
    struct Q {
        int answer;          // how the question is answered; -1 none asked
        bool written;
    };
    // Per the case table, answering CautionCancel lets the write go ahead and CautionAction
    // declines it.
    const Q cases[] = {{Globals::CautionCancel, true}, {Globals::CautionAction, false}};
    for (const Q &q : cases) {
        SetUp();
        table(1, 3);
        // Rows 0 and 2 are empty and row 1 holds a single space, which counts as filled and brings
        // up the question even with only-empty ticked.
        fill(0, {"", " ", ""});
        fw::testing::pushAct([](QWidget *d) {
            hands::click(d, "textButton");
            enterInField(d, "textField", "x");
            hands::tick(d, "onlyEmptyCheck", true);
            hands::click(d, "okButton");
        });
        fw::testing::pushButton(q.answer);
        win->runMenuHandler(QStringLiteral("OpAutoIns"), 0);
        const auto &r = fw::testing::asked().last();
        EXPECT_EQ(r.message, QStringLiteral("既に文字列がセットされています。それでも実行しますか？"));
        EXPECT_EQ(r.explanation, QStringLiteral("実行すると既存の文字列はクリアされ、挿入文字列に置き換わります。"));
        EXPECT_EQ(r.buttons, QStringList({"キャンセル", "実行"}));
        // Going ahead writes only the empty rows and leaves the space in row 1.
        EXPECT_EQ(column(0), q.written ? QStringList({"x", " ", "x"}) : QStringList({"", " ", ""}));
        // The document counts as changed only when the write went ahead.
        EXPECT_EQ(win->document().isModified(), q.written);
        EXPECT_EQ(win->document().isModified(), q.written);
        TearDown();
    }
    SetUp();
}

TEST_P(AutoInsert, DismissingTheQuestionDeclines)
{
    // Escape or the close box: the question's dismissal reads as its default "キャンセル".
    table(1, 1);
    fill(0, {"old"});
    // The scripted entry presses no button (-1) and closes the box instead; confirmOverwrite on
    // column 0, rows 0 to 0, must then read this as declined.
    fw::testing::push({-1, QString(), [](QWidget *box) { static_cast<QDialog *>(box)->close(); }, {}});
    EXPECT_FALSE(lw()->confirmOverwrite(0, 0, 0));
    EXPECT_EQ(column(0), QStringList({"old"}));
}

TEST_P(AutoInsert, EmptyGridAsksNothingAndChangesNothing)
{
    // With zero rows the dialog offers first row 1 and last row 0, an empty range.
    table(1, 0);
    QStringList seen;
    fw::testing::pushAct([&](QWidget *d) {
        seen << text(d, "firstRowField") << text(d, "lastRowField");
        enterInField(d, "startField", QStringLiteral("1"));
        enterInField(d, "stepField", QStringLiteral("1"));
        hands::click(d, "okButton");
    });
    win->runMenuHandler(QStringLiteral("OpAutoIns"), 0);
    EXPECT_EQ(seen, QStringList({"1", "0"}));
    // OK on that range writes nothing, adds no row and leaves the document unchanged.
    EXPECT_FALSE(win->document().isModified());
    EXPECT_EQ(g()->tableModel().rows(), 0);
}

TEST_P(AutoInsert, ContextMenuItemsNeedASelectedColumn)
{
    table(2, 3);
    for (const char *item : {"OpAutoIns", "OpSetCol"}) {
        // Both -1 and 5, which is past the two columns, count as no selected column, so neither
        // menu item opens a dialog or changes the document.
        g()->setSelectedColumn(-1);
        DocumentWindowProbe(*win).onContextMenuItem(QString::fromUtf8(item));
        g()->setSelectedColumn(5);
        DocumentWindowProbe(*win).onContextMenuItem(QString::fromUtf8(item));
    }
    EXPECT_TRUE(fw::testing::asked().isEmpty());
    EXPECT_FALSE(win->document().isModified());
}

TEST_P(AutoInsert, EditionWithoutMessagesDeclinesOverwriting)
{
    table(1, 2);
    fill(0, {"a", ""});
    // With no edition set, confirmOverwrite asks nothing: it answers false when a filled cell lies
    // in range (row 0 holds "a") and true when every cell in range is empty.
    win->setEdition(std::nullopt);
    EXPECT_FALSE(lw()->confirmOverwrite(0, 0, 1));
    EXPECT_TRUE(lw()->confirmOverwrite(0, 1, 1));
    EXPECT_TRUE(fw::testing::asked().isEmpty());
}

TEST_P(AutoInsert, EveryUseStartsFromTheLayout)
{
    table(1, 2);
    // The first use changes the kind, the text and a separator, then cancels; the second opening
    // must show the defaults again, with nothing carried over.
    fw::testing::pushAct([](QWidget *d) {
        hands::click(d, "textButton");
        enterInField(d, "textField", "t");
        enterInField(d, "yearMonthSeparatorField", "-");
        hands::click(d, "cancelButton");
    });
    lw()->openAutoInsertDialog(0, 1);
    // Lets the events left by the first dialog's closing run before the second dialog opens.
    QApplication::processEvents();
    fw::testing::pushAct([](QWidget *d) {
        EXPECT_TRUE(ctl<QRadioButton>(d, "numbersButton")->isChecked());
        EXPECT_EQ(text(d, "textField"), QString());
        EXPECT_EQ(text(d, "yearMonthSeparatorField"), QStringLiteral("/"));
        EXPECT_FALSE(ctl<QCheckBox>(d, "onlyEmptyCheck")->isChecked());
        hands::click(d, "cancelButton");
    });
    lw()->openAutoInsertDialog(0, 1);
}

// Every test above runs once for each entry of kKinds, and each run is named by its entry's name.
INSTANTIATE_TEST_SUITE_P(Both, AutoInsert, testing::ValuesIn(kKinds),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
