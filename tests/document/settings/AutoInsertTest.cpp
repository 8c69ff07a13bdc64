// Automatic insertion: the dialog, the generators and the command that joins them.
#include "SettingsTestSupport.h"

#include "common/AppHost.h"
#include "document/settings/AutoInsertDialog.h"
#include "support/WindowScenes.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

using namespace settingstest;

namespace {

class AutoInsert : public Windows {};

TEST_P(AutoInsert, GeneratorsWriteTheirSequences)
{
    table(1, 5);
    SettingsCommands *x = lw();
    x->ShowRowIns1(0, 0, 4, 10, -3);
    EXPECT_EQ(column(0), QStringList({"10", "7", "4", "1", "-2"}));

    struct DateCase {
        const char *year, *month, *day, *sep1, *sep2;
        bool zeros;
        int kind, rows;
        QStringList expected;
    };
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
        for (int r = 0; r < 5; ++r)
            g()->tableModel().setText(r, 0, QString());
        if (d.kind == 2)
            x->ShowRowIns2(0, 0, d.rows - 1, d.year, d.month, d.sep2, d.day, d.zeros);
        else
            x->ShowRowIns3(0, 0, d.rows - 1, d.year, d.sep1, d.month, d.sep2, d.day, d.zeros);
        EXPECT_EQ(column(0).mid(0, d.rows), d.expected) << d.year << "/" << d.month << "/" << d.day;
    }

    x->ShowRowIns4(0, 0, 3, 5, false);
    EXPECT_EQ(column(0).mid(0, 4), QStringList({"金", "土", "日", "月"}));
    x->ShowRowIns4(0, 0, 3, 5, true);
    EXPECT_EQ(column(0).mid(0, 4), QStringList({"金曜日", "土曜日", "日曜日", "月曜日"}));

    fill(0, {"a", "", " ", "", "b"});
    x->ShowRowIns5(0, 0, 4, QStringLiteral("x"), true);
    EXPECT_EQ(column(0), QStringList({"a", "x", " ", "x", "b"}));
    x->ShowRowIns5(0, 0, 4, QString(), false);
    EXPECT_EQ(column(0), QStringList({"", "", "", "", ""}));

    // A first row after the last writes nothing; rows outside the grid are never reached.
    x->ShowRowIns1(0, 3, 2, 1, 1);
    x->ShowRowIns1(0, -3, 9, 1, 1);
    EXPECT_EQ(column(0), QStringList({"1", "2", "3", "4", "5"}));
    x->ShowRowIns1(7, 0, 4, 1, 1);
    EXPECT_EQ(column(0), QStringList({"1", "2", "3", "4", "5"}));
}

TEST_P(AutoInsert, DialogShowsTheRowsAndTheStartDate)
{
    table(3, 5);
    g()->setSelectedColumn(2);
    QStringList seen;
    fw::testing::pushAct([&](QWidget *d) {
        seen << ctl<QLabel>(d, "ColNo")->text() << text(d, "EditField1") << text(d, "EditField2")
             << text(d, "EditField21") << text(d, "EditField23") << text(d, "EditField25")
             << text(d, "EditField22") << text(d, "EditField24");
        EXPECT_TRUE(ctl<QRadioButton>(d, "RadioButton1")->isChecked());
        click(d, "Cancel");
    });
    win->runMenuHandler(QStringLiteral("OpAutoIns"), 0);
    EXPECT_EQ(seen, QStringList({"3", "1", "5", "2024", "2", "28", "/", "/"}));
    EXPECT_EQ(fw::testing::asked().last().kind, QStringLiteral("dialog:AutoInsertDialog"));
    EXPECT_EQ(fw::testing::asked().last().title, QStringLiteral("自動挿入の設定"));
    EXPECT_FALSE(win->document().isModified());
    EXPECT_FALSE(win->document().isModified());
    EXPECT_EQ(column(2), QStringList({"", "", "", "", ""}));

    // With a block, its rows; the block's columns play no part.
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win));
    scenes::makeBlock(win, 1, 0, 3, 0);
    ASSERT_EQ(scenes::block(win), (QList<int>{1, 0, 3, 0}));
    seen.clear();
    fw::testing::pushAct([&](QWidget *d) {
        seen << text(d, "EditField1") << text(d, "EditField2");
        click(d, "Cancel");
    });
    win->runMenuHandler(QStringLiteral("OpAutoIns"), 0);
    EXPECT_EQ(seen, QStringList({"2", "4"}));
}

TEST_P(AutoInsert, DialogEnablesTheFieldsOfTheChosenKind)
{
    table(1, 1);
    fw::testing::pushAct([&](QWidget *d) {
        auto enabled = [&](const char *n) { return ctl<QWidget>(d, n)->isEnabled(); };
        const char *fields[] = {"EditField11", "EditField12", "EditField21", "EditField22", "EditField23",
                                "EditField24", "EditField25", "EditField31", "PopupMenu1", "CheckBox1",
                                "CheckBox2"};
        const struct {
            const char *radio;
            const char *on;
        } kinds[] = {
            {"RadioButton1", "EditField11 EditField12"},
            {"RadioButton2", "EditField21 EditField23 EditField24 EditField25 CheckBox2"},
            {"RadioButton3", "EditField21 EditField22 EditField23 EditField24 EditField25 CheckBox2"},
            {"RadioButton4", "PopupMenu1 CheckBox1"},
            {"RadioButton5", "EditField31"},
        };
        setText(d, "EditField31", QStringLiteral("kept"));
        for (const auto &k : kinds) {
            click(d, k.radio);
            const QStringList on = QString::fromLatin1(k.on).split(' ');
            for (const char *f : fields)
                EXPECT_EQ(enabled(f), on.contains(QString::fromLatin1(f))) << k.radio << " " << f;
            EXPECT_TRUE(enabled("CheckBox3"));
            const QColor note = ctl<QLabel>(d, "StaticText5")->palette().color(QPalette::WindowText);
            EXPECT_EQ(note, QString::fromLatin1(k.radio) == "RadioButton2" ? QColor(0, 0, 0) : QColor(127, 127, 127));
        }
        EXPECT_EQ(text(d, "EditField31"), QStringLiteral("kept"));
        click(d, "Cancel");
    });
    EXPECT_FALSE(lw()->ShowRowInsDlg(0, 0));
}

struct RunCase {
    const char *name;
    std::function<void(QWidget *)> fill;
    QStringList expected;
};

TEST_P(AutoInsert, OkRunsTheChosenGeneratorOverTheTypedRows)
{
    const RunCase cases[] = {
        {"numbers default", [](QWidget *d) { setText(d, "EditField11", "5"); setText(d, "EditField12", "2"); },
         {"5", "7", "9", "11", "13"}},
        {"rows 2 to 4", [](QWidget *d) {
             setText(d, "EditField1", "2"); setText(d, "EditField2", "4");
             setText(d, "EditField11", "1"); setText(d, "EditField12", "1"); },
         {"", "1", "2", "3", ""}},
        {"to the last row", [](QWidget *d) {
             setText(d, "EditField1", "1"); setText(d, "EditField2", "5");
             setText(d, "EditField11", "1.9"); setText(d, "EditField12", "０"); },
         {"1", "1", "1", "1", "1"}},
        {"month/day", [](QWidget *d) { click(d, "RadioButton2"); ctl<QCheckBox>(d, "CheckBox2")->setChecked(true); },
         {"02/28", "02/29", "03/01", "03/02", "03/03"}},
        {"year/month/day", [](QWidget *d) { click(d, "RadioButton3"); setText(d, "EditField22", "."); },
         {"2024.2/28", "2024.2/29", "2024.3/1", "2024.3/2", "2024.3/3"}},
        {"weekdays", [](QWidget *d) {
             click(d, "RadioButton4"); ctl<QComboBox>(d, "PopupMenu1")->setCurrentIndex(6);
             ctl<QCheckBox>(d, "CheckBox1")->setChecked(true); },
         {"土曜日", "日曜日", "月曜日", "火曜日", "水曜日"}},
        {"fixed text", [](QWidget *d) { click(d, "RadioButton5"); setText(d, "EditField31", "済"); },
         {"済", "済", "済", "済", "済"}},
    };
    for (const RunCase &c : cases) {
        SetUp();
        table(2, 5);
        g()->setSelectedColumn(1);
        fw::testing::pushAct([&](QWidget *d) {
            c.fill(d);
            click(d, "Save");
        });
        win->runMenuHandler(QStringLiteral("OpAutoIns"), 0);
        EXPECT_EQ(column(1), c.expected) << c.name;
        EXPECT_EQ(column(0), QStringList({"", "", "", "", ""})) << c.name;
        EXPECT_TRUE(win->document().isModified()) << c.name;
        EXPECT_TRUE(win->document().isModified()) << c.name;
        TearDown();
    }
    SetUp();
}

TEST_P(AutoInsert, AFieldWithoutAUsableNumberIsRefusedAndTheDialogStaysOpen)
{
    struct Bad {
        const char *kind, *field, *typed, *message;
    };
    const Bad cases[] = {
        {"RadioButton1", "EditField1", "", "開始行には1〜3の数を入力して下さい。"},
        {"RadioButton1", "EditField1", "0", "開始行には1〜3の数を入力して下さい。"},
        {"RadioButton1", "EditField1", "4", "開始行には1〜3の数を入力して下さい。"},
        {"RadioButton1", "EditField1", "99999999999", "開始行には1〜3の数を入力して下さい。"},
        {"RadioButton1", "EditField2", "-1", "終了行には0〜3の数を入力して下さい。"},
        {"RadioButton1", "EditField2", "99", "終了行には0〜3の数を入力して下さい。"},
        {"RadioButton1", "EditField11", "abc", "初期値には数を入力して下さい。"},
        {"RadioButton1", "EditField12", "2x", "ピッチには数を入力して下さい。"},
        {"RadioButton2", "EditField21", "", "年には1〜9999の数を入力して下さい。"},
        {"RadioButton3", "EditField23", "13", "月には1〜12の数を入力して下さい。"},
        {"RadioButton3", "EditField25", "３２", "日には1〜31の数を入力して下さい。"},
    };
    for (const Bad &c : cases) {
        SetUp();
        table(1, 3);
        fw::testing::pushAct([&](QWidget *d) {
            click(d, c.kind);
            setText(d, "EditField11", "1");
            setText(d, "EditField12", "1");
            setText(d, c.field, QString::fromUtf8(c.typed));
            click(d, "Save");
            EXPECT_EQ(fw::testing::asked().last().message, QString::fromUtf8(c.message)) << c.field;
            EXPECT_FALSE(static_cast<SettingsDialog *>(d)->pReturn) << c.field; // not ended
            // Put right, the same dialog runs.
            setText(d, c.field, QStringLiteral("２"));
            click(d, "Save");
        });
        fw::testing::pushButton(1);
        win->runMenuHandler(QStringLiteral("OpAutoIns"), 0);
        EXPECT_TRUE(win->document().isModified()) << c.field;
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
    const Q cases[] = {{Globals::CautionCancel, true}, {Globals::CautionAction, false}};
    for (const Q &q : cases) {
        SetUp();
        table(1, 3);
        fill(0, {"", " ", ""});
        fw::testing::pushAct([](QWidget *d) {
            click(d, "RadioButton5");
            setText(d, "EditField31", "x");
            ctl<QCheckBox>(d, "CheckBox3")->setChecked(true);
            click(d, "Save");
        });
        fw::testing::pushButton(q.answer);
        win->runMenuHandler(QStringLiteral("OpAutoIns"), 0);
        const auto &r = fw::testing::asked().last();
        EXPECT_EQ(r.message, QStringLiteral("既に文字列がセットされています。それでも実行しますか？"));
        EXPECT_EQ(r.explanation, QStringLiteral("実行すると既存の文字列はクリアされ、挿入文字列に置き換わります。"));
        EXPECT_EQ(r.buttons, QStringList({"キャンセル", "実行"}));
        EXPECT_EQ(column(0), q.written ? QStringList({"x", " ", "x"}) : QStringList({"", " ", ""}));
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
    fw::testing::push({-1, QString(), [](QWidget *box) { static_cast<QDialog *>(box)->close(); }, {}});
    EXPECT_FALSE(lw()->ShowRowInsDlg2(0, 0, 0));
    EXPECT_EQ(column(0), QStringList({"old"}));
}

TEST_P(AutoInsert, EmptyGridAsksNothingAndChangesNothing)
{
    table(1, 0);
    QStringList seen;
    fw::testing::pushAct([&](QWidget *d) {
        seen << text(d, "EditField1") << text(d, "EditField2");
        setText(d, "EditField11", QStringLiteral("1"));
        setText(d, "EditField12", QStringLiteral("1"));
        click(d, "Save");
    });
    win->runMenuHandler(QStringLiteral("OpAutoIns"), 0);
    EXPECT_EQ(seen, QStringList({"1", "0"}));
    EXPECT_FALSE(win->document().isModified());
    EXPECT_EQ(g()->tableModel().rows(), 0);
}

TEST_P(AutoInsert, ContextMenuItemsNeedASelectedColumn)
{
    table(2, 3);
    for (const char *item : {"自動挿入...", "列設定..."}) {
        g()->setSelectedColumn(-1);
        win->ContextualMenu1_Action(QString::fromUtf8(item));
        g()->setSelectedColumn(5);
        win->ContextualMenu1_Action(QString::fromUtf8(item));
    }
    EXPECT_TRUE(fw::testing::asked().isEmpty());
    EXPECT_FALSE(win->document().isModified());
}

TEST_P(AutoInsert, EditionWithoutMessagesDeclinesOverwriting)
{
    table(1, 2);
    fill(0, {"a", ""});
    AppHost::useEdition(std::nullopt);
    EXPECT_FALSE(lw()->ShowRowInsDlg2(0, 0, 1));
    EXPECT_TRUE(lw()->ShowRowInsDlg2(0, 1, 1));
    EXPECT_TRUE(fw::testing::asked().isEmpty());
}

TEST_P(AutoInsert, EveryUseStartsFromTheLayout)
{
    table(1, 2);
    fw::testing::pushAct([](QWidget *d) {
        click(d, "RadioButton5");
        setText(d, "EditField31", "t");
        setText(d, "EditField22", "-");
        click(d, "Cancel");
    });
    lw()->ShowRowInsDlg(0, 1);
    QApplication::processEvents();
    fw::testing::pushAct([](QWidget *d) {
        EXPECT_TRUE(ctl<QRadioButton>(d, "RadioButton1")->isChecked());
        EXPECT_EQ(text(d, "EditField31"), QString());
        EXPECT_EQ(text(d, "EditField22"), QStringLiteral("/"));
        EXPECT_FALSE(ctl<QCheckBox>(d, "CheckBox3")->isChecked());
        click(d, "Cancel");
    });
    lw()->ShowRowInsDlg(0, 1);
}

INSTANTIATE_TEST_SUITE_P(Both, AutoInsert, testing::ValuesIn(kKinds),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
