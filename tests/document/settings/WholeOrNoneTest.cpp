// Commands that write a whole column or table, through their menus, with memory running out at
// each allocation they make in turn: every time the command stops with 「メモリが足りません。」, the
// cells hold what they held and the document is not marked changed; then it goes through. Every
// command of the command table that changes the table is swept so, as its entry says.
#include "SettingsTestSupport.h"
#include "support/DocumentWindowProbe.h"
#include "support/DialogHands.h"
#include "support/LookEdits.h"

#include "fw/Ticks.h"
#include "model/AllocationFault.h"
#include "window/CommandTable.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTest>
#include <map>
#include <memory>

using namespace settingstest;

namespace {

class WholeOrNone : public Windows {
protected:
    // Presses on column `from`'s heading, drags it over column `to`'s and lets go there.
    void dragHeading(const QList<int32_t> &widths, int from, int to)
    {
        const auto centre = [&](int c) {
            int x = widths[c] / 2;
            for (int i = 0; i < c; ++i)
                x += widths[i];
            return x;
        };
        DocumentWindowProbe(*win).forgetHeaderClicks(); // no double click
        win->header()->Event_MouseDown(centre(from), 5);
        DocumentWindowProbe(*win).onHeaderMouseDrag(centre(to), 5);
        DocumentWindowProbe(*win).onHeaderMouseUp(centre(to), 5);
    }
};

TEST_P(WholeOrNone, ColumnAndTableWritesChangeEveryCellOrNoneWhenMemoryRunsOut)
{
    struct Case {
        const char *item;
        std::function<void()> answer; // what the person answers to the command's dialogs
        QStringList column1;          // column 1 once the command went through
        bool othersCleared;           // columns 0 and 2 emptied as well
    };
    const auto autoInsert = [](std::function<void(QWidget *)> choose) {
        return [choose] {
            fw::testing::pushAct([choose](QWidget *d) {
                choose(d);
                hands::click(d, "okButton");
            });
        };
    };
    const auto confirm = [] { fw::testing::pushButton(Globals::CautionAction); };
    const QString fixed = QStringLiteral("済").repeated(300);
    const Case cases[] = {
        {"OpClrCol", confirm, {"", "", "", ""}, false},
        {"OpClrAll", confirm, {"", "", "", ""}, true},
        {"OpAutoIns", autoInsert([](QWidget *d) {
             hands::typeInto(d, "startField", QStringLiteral("1000000"));
             hands::typeInto(d, "stepField", QStringLiteral("1"));
         }),
         {"1000000", "1000001", "1000002", "1000003"},
         false},
        {"OpAutoIns", autoInsert([fixed](QWidget *d) {
             hands::click(d, "textButton");
             hands::commitInto(d, "textField", fixed);
             hands::tick(d, "onlyEmptyCheck", false);
         }),
         {fixed, fixed, fixed, fixed},
         false},
    };
    table(3, 4);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.item);
        // Long texts, so that every write needs memory; the column the generators fill is empty,
        // so that they ask nothing about overwriting.
        const bool generator = QString::fromLatin1(k.item) == QStringLiteral("OpAutoIns");
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 3; ++c)
                g()->tableModel().setText(r, c, c == 1 && generator ? QString() : QStringLiteral("r%1c%2").arg(r).arg(c).repeated(200));
        g()->setSelectedColumn(1);
        win->document().setSavePoint();
        const auto cells = [&] {
            QStringList out;
            for (int c = 0; c < 3; ++c)
                out << column(c);
            return out;
        };
        const QStringList before = cells();
        int failures = 0;
        for (int n = 0; n < 200; ++n) {
            fw::testing::reset();
            fw::testing::setScripted(true);
            k.answer();
            fw::testing::setDeclineWhenEmpty(true); // the shortage's message
            model::testing::failAllocationAt(n);
            win->runMenuHandler(QString::fromLatin1(k.item), 0);
            const bool failed = model::testing::allocationFailed();
            model::testing::failAllocationAt(-1);
            if (!failed)
                break;
            ++failures;
            ASSERT_FALSE(fw::testing::asked().isEmpty());
            ASSERT_EQ(fw::testing::asked().last().message, QStringLiteral("メモリが足りません。")) << n;
            ASSERT_EQ(cells(), before) << "with allocation " << n << " failing";
            ASSERT_FALSE(win->document().isModified()) << n;
        }
        // Emptying a column's cells needs no memory but the room its put-back keeps for the
        // cells' old texts; 全クリア makes its empty texts aside, which in a single-line table of
        // plain cells (rows that hold no looks nor marks) needs none at all.
        const bool plainSingleClear = !multi() && QString::fromLatin1(k.item) == QStringLiteral("OpClrAll");
        if (plainSingleClear)
            EXPECT_EQ(failures, 0);
        else
            EXPECT_GE(failures, 1);
        EXPECT_EQ(column(1), k.column1);
        EXPECT_EQ(column(0) == before.mid(0, 4), !k.othersCleared);
        EXPECT_EQ(column(2) == before.mid(8, 4), !k.othersCleared);
        EXPECT_TRUE(win->document().isModified());
        fw::testing::reset();
        fw::testing::setScripted(true);
    }
}

// Everything a column command changes, as text: the counts, the width list and total the grid
// shows, each column's heading, looks and width, and every cell's text and mark (a star).
QStringList columnState(DocumentWindow &w)
{
    ColumnLayout &g = *w.columns();
    const model::TableModel &t = w.document().table();
    const model::ColumnLooks &k = t.looks();
    QStringList out{QStringLiteral("%1 x %2 | %3 = %4 | %5 %6 %7 %8 %9")
                        .arg(t.columns())
                        .arg(t.rows())
                        .arg(g.widthText())
                        .arg(g.totalWidth())
                        .arg(k.colors.size())
                        .arg(k.align.size())
                        .arg(k.bold.size() + k.italic.size() + k.underline.size())
                        .arg(k.width.size() + k.decimals.size() + k.autoDecimals.size())
                        .arg(k.kind.size())};
    // The widths the multi-line grid lays its columns out with.
    if (auto *m = qobject_cast<MultiLineWindow *>(&w)) {
        QStringList drawn;
        for (int c = 0; c < t.columns(); ++c)
            drawn << QString::number(m->grid()->geometry().columnWidth(c));
        out << drawn.join(u',');
    }
    for (int c = 0; c < t.columns(); ++c) {
        QString col = QStringLiteral("%1: %2 a%3 %4%5%6 w%7 d%8%9 k%10 |")
                          .arg(t.heading(c), k.colors.value(c).name())
                          .arg(int(k.alignOf(c)))
                          .arg(k.bold.value(c) ? u'B' : u'-')
                          .arg(k.italic.value(c) ? u'I' : u'-')
                          .arg(k.underline.value(c) ? u'U' : u'-')
                          .arg(k.width.value(c))
                          .arg(k.decimals.value(c))
                          .arg(k.autoDecimals.value(c) ? u'a' : u'-')
                          .arg(int(k.kindOf(c)));
        for (int r = 0; r < t.rows(); ++r)
            col += u' ' + t.text(r, c) + (t.check(r, c) ? QStringLiteral("*") : QString());
        out << col;
    }
    return out;
}

// The column commands, through their menus, with memory running out at each allocation they make
// in turn: every time the command stops with 「メモリが足りません。」, the columns are as they were
// (count, cells, marks, headings, looks, widths) and the document is not marked changed; then it
// goes through.
TEST_P(WholeOrNone, ColumnCommandsChangeTheColumnsWholeOrNotAtAllWhenMemoryRunsOut)
{
    struct Case {
        const char *name;
        const char *item;
        int columns;       // the table's columns before (4 rows each)
        int selected;      // the selected column
        const char *after; // the headings afterwards, "-" a new column; "" no columns
        bool confirm = false;
        int dropOn = -1;                  // not a menu item: the selected column dragged onto this one
        bool needsNoMemory = false;       // in the multi-line table
        bool singleNeedsNoMemory = false; // in the single-line one (its rows widened or narrowed in place)
    };
    const Case cases[] = {
        {"insert", "TableInsCol", 4, 1, "d,-,b,c,a", false, -1, false, true},
        {"insert first", "TableInsCol", 3, 0, "-,d,b,c", false, -1, false, true},
        {"remove", "TableDelCol", 4, 1, "d,c,a", false, -1, false, true},
        {"remove last", "TableDelCol", 4, 3, "d,b,c", false, -1, false, true},
        {"remove only", "TableDelCol", 1, 0, "", false, -1, true, true},
        {"order ascending", "OpSortColA", 4, 0, "a,b,c,d"},
        {"order descending", "OpSortColD", 4, 2, "d,c,b,a"},
        {"delete all", "TableDelAll", 4, 0, "", true, -1, true, true},
        {"move right", "", 4, 1, "d,c,a,b", false, 3},
        {"move left", "", 4, 2, "c,d,b,a", false, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        if (win) {
            win->document().setSavePoint();
            win->close();
            delete win;
        }
        win = startWindow();
        table(k.columns, 4);
        // Columns named d, b, c, a: each with looks, a width, long texts and marks of its own,
        // so that every piece that arrives in a wrong place shows.
        ColumnLayout &m = *g();
        for (int c = 0; c < k.columns; ++c) {
            m.tableModel().setHeading(c, QString(QChar(u"dbca"[c])));
            editLooks(m, [&](model::ColumnLooks &edit) { edit.colors[c] = QColor(10 * c, 20, 30); });
            editLooks(m, [&](model::ColumnLooks &edit) { edit.align[c] = model::CellAlign(c % 3); });
            editLooks(m, [&](model::ColumnLooks &edit) { edit.bold[c] = c % 2 == 0; });
            editLooks(m, [&](model::ColumnLooks &edit) { edit.italic[c] = c == 1; });
            editLooks(m, [&](model::ColumnLooks &edit) { edit.underline[c] = c == 2; });
            editLooks(m, [&](model::ColumnLooks &edit) { edit.decimals[c] = c; });
            editLooks(m, [&](model::ColumnLooks &edit) { edit.autoDecimals[c] = c == 3; });
            editLooks(m, [&](model::ColumnLooks &edit) { edit.kind[c] = c == 2 ? model::ColumnKind::CheckBox : model::ColumnKind::Text; });
            editLooks(m, [&](model::ColumnLooks &edit) { edit.width[c] = 60 + 10 * c; });
            for (int r = 0; r < 4; ++r) {
                m.tableModel().setText(r, c, QStringLiteral("r%1c%2").arg(r).arg(c).repeated(100));
                m.tableModel().setCheck(r, c, (r + c) % 2 == 0);
            }
        }
        m.sumColumnWidths();
        m.grid().showColumnWidths(m.widthText());
        m.applyLooksAndRedraw();
        m.setSelectedColumn(k.selected);
        win->document().setSavePoint();
        const QStringList before = columnState(*win);
        int failures = 0;
        for (int n = 0; n < 300; ++n) {
            fw::testing::reset();
            fw::testing::setScripted(true);
            if (k.confirm)
                fw::testing::pushButton(Globals::CautionAction);
            fw::testing::setDeclineWhenEmpty(true); // the shortage's message
            m.setSelectedColumn(k.selected);
            model::testing::failAllocationAt(n);
            if (k.dropOn >= 0)
                dragHeading(m.looks().width, k.selected, k.dropOn);
            else
                win->runMenuHandler(QString::fromLatin1(k.item), 0);
            const bool failed = model::testing::allocationFailed();
            model::testing::failAllocationAt(-1);
            if (!failed)
                break;
            ++failures;
            ASSERT_FALSE(fw::testing::asked().isEmpty()) << n;
            ASSERT_EQ(fw::testing::asked().last().message, QStringLiteral("メモリが足りません。")) << n;
            ASSERT_EQ(columnState(*win), before) << "with allocation " << n << " failing";
            ASSERT_FALSE(win->document().isModified()) << n;
        }
        // Every command that moves cells takes its memory before the first cell changes, in
        // either table, so the sweep reaches it.
        EXPECT_EQ(failures == 0, multi() ? k.needsNoMemory : k.singleNeedsNoMemory) << failures;
        QStringList headings;
        const model::TableModel &t = win->document().table();
        for (int c = 0; m.hasColumns() && c < t.columns(); ++c)
            headings << (t.heading(c) == QString::number(c) ? QStringLiteral("-") : t.heading(c));
        EXPECT_EQ(headings.join(u','), QString::fromLatin1(k.after));
        EXPECT_TRUE(win->document().isModified());
        fw::testing::reset();
        fw::testing::setScripted(true);
    }
}

// The commands that clear or mark a whole column from the column settings and from the header's
// menu of a check-box column, with memory running out at each allocation in turn: the column's
// texts, marks and kind stay as they were, the document unchanged, until the command goes through.
TEST_P(WholeOrNone, ColumnSettingsAndMarkCommandsChangeTheColumnWholeOrNotAtAll)
{
    struct Case {
        const char *name;
        int kind;               // the column's kind before
        const char *headerItem; // the header menu's entry; none: 列設定 with answers
        std::function<void()> answer;
        const char *texts, *marks; // column 1 afterwards ("" an empty text; "1" a mark)
        int kindAfter;
    };
    const auto setCol = [](int answer, const char *kind) {
        return [answer, kind] {
            fw::testing::pushAct([answer, kind](QWidget *d) {
                fw::testing::pushButton(answer); // whether the texts or marks go
                hands::click(d, kind);
                hands::click(d, "okButton");
            });
        };
    };
    const Case cases[] = {
        {"text to link", 0, nullptr, setCol(Globals::CautionCancel, "kindLinkButton"), ",,,", "0101", 2},
        {"check to text", 1, nullptr, setCol(Globals::CautionCancel, "kindTextButton"), "r0,r1,r2,r3", "0000", 0},
        {"mark all", 1, "ColCheckAll", [] {}, "r0,r1,r2,r3", "1111", 1},
        {"clear all marks", 1, "ColUncheckAll", [] {}, "r0,r1,r2,r3", "0000", 1},
    };
    table(3, 4);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const auto state = [&] {
            QString marks;
            for (int r = 0; r < 4; ++r)
                marks += g()->tableModel().check(r, 1) ? u'1' : u'0';
            return QStringList{column(1).join(u','), marks, QString::number(int(g()->looks().kind[1]))};
        };
        for (int r = 0; r < 4; ++r) {
            g()->tableModel().setText(r, 1, QStringLiteral("r%1").arg(r));
            g()->tableModel().setCheck(r, 1, r % 2 == 1);
        }
        editLooks(*g(), [&](model::ColumnLooks &edit) { edit.kind[1] = model::ColumnKind(k.kind); });
        g()->applyLooksAndRedraw();
        g()->setSelectedColumn(1);
        win->document().setSavePoint();
        const QStringList before = state();
        int failures = 0;
        for (int n = 0; n < 200; ++n) {
            fw::testing::reset();
            fw::testing::setScripted(true);
            k.answer();
            fw::testing::setDeclineWhenEmpty(true); // the shortage's message
            model::testing::failAllocationAt(n);
            if (k.headerItem)
                DocumentWindowProbe(*win).onContextMenuItem(QString::fromUtf8(k.headerItem));
            else
                win->runMenuHandler(QStringLiteral("OpSetCol"), 0);
            const bool failed = model::testing::allocationFailed();
            model::testing::failAllocationAt(-1);
            if (!failed)
                break;
            ++failures;
            ASSERT_FALSE(fw::testing::asked().isEmpty()) << n;
            ASSERT_EQ(fw::testing::asked().last().message, QStringLiteral("メモリが足りません。")) << n;
            ASSERT_EQ(state(), before) << "with allocation " << n << " failing";
            ASSERT_FALSE(win->document().isModified()) << n;
        }
        EXPECT_GE(failures, 1);
        EXPECT_EQ(state(), (QStringList{QString::fromLatin1(k.texts), QString::fromLatin1(k.marks), QString::number(k.kindAfter)}));
        EXPECT_TRUE(win->document().isModified());
        fw::testing::reset();
        fw::testing::setScripted(true);
    }
}

// A click on a check box inside a block of its column flips the box and the block follows it;
// memory running out for the block leaves every box as it was, the clicked one too.
TEST_P(WholeOrNone, ABlockOfCheckBoxesFollowsItsClickedBoxWholeOrNotAtAll)
{
    fw::ManualTicks ticks;
    struct Step {
        int row;
        Qt::KeyboardModifiers mods;
    };
    // The single-line grid writes the block on the shift-click that makes it; the multi-line
    // one on a click inside a block made before.
    const std::vector<Step> steps = multi() ? std::vector<Step>{{0, {}}, {3, Qt::ShiftModifier}, {2, {}}}
                                            : std::vector<Step>{{1, {}}, {3, Qt::ShiftModifier}};
    const QString before = multi() ? QStringLiteral("1000") : QStringLiteral("0100");
    const QString after = multi() ? QStringLiteral("1111") : QStringLiteral("0111");
    const auto clickBox = [&](const Step &s) {
        ticks.advance(600); // well past a double click
        if (auto *m = qobject_cast<MultiLineWindow *>(win.data())) {
            MultiLineGridWidget *gm = m->grid();
            const QPoint p(int(gm->geometry().columnLeft(1) - gm->geometry().scrollX()) + gm->geometry().columnWidth(1) / 2,
                           int(gm->geometry().rowTop(s.row) - gm->geometry().scrollY()) + gm->table().heights().at(s.row) / 2);
            QTest::mouseClick(gm, Qt::LeftButton, s.mods, p);
        } else {
            SingleLineGridWidget *gs = static_cast<SingleLineWindow *>(win.data())->grid();
            QTest::mouseClick(gs->viewport(), Qt::LeftButton, s.mods, gs->geometry().cellRect(s.row, 1).center());
        }
    };
    const auto marks = [&] {
        QString m;
        for (int r = 0; r < 4; ++r)
            m += win->document().table().check(r, 1) ? u'1' : u'0';
        return m;
    };
    int failures = 0;
    for (int n = 0; n < 100; ++n) {
        // A fresh window each time: a block the failed click left must not act on the next.
        if (win) {
            win->document().setSavePoint();
            win->close();
            delete win;
        }
        win = startWindow();
        table(2, 4);
        editLooks(*g(), [&](model::ColumnLooks &edit) { edit.kind[1] = model::ColumnKind::CheckBox; });
        g()->applyLooksAndRedraw();
        win->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(win));
        for (size_t i = 0; i + 1 < steps.size(); ++i)
            clickBox(steps[i]);
        ASSERT_EQ(marks(), before);
        fw::testing::reset();
        fw::testing::setScripted(true);
        fw::testing::setDeclineWhenEmpty(true); // the shortage's message
        model::testing::failAllocationAt(n);
        clickBox(steps.back());
        const bool failed = model::testing::allocationFailed();
        model::testing::failAllocationAt(-1);
        if (!failed) {
            EXPECT_EQ(marks(), after);
            break;
        }
        ++failures;
        // The message comes once the click's events are over.
        const QDeadlineTimer deadline(10000);
        while (fw::testing::asked().isEmpty() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_FALSE(fw::testing::asked().isEmpty()) << n;
        ASSERT_EQ(fw::testing::asked().last().message, QStringLiteral("メモリが足りません。")) << n;
        ASSERT_EQ(marks(), before) << "with allocation " << n << " failing";
    }
    EXPECT_GE(failures, 1);
    fw::testing::reset();
    fw::testing::setScripted(true);
}

// What a table-changing command of the command table needs, where running it with its question
// answered "実行" does not show it whole or none: the answer to its dialog, the column it works
// on, or why the sweep leaves it out.
struct WholeOrNoneSetUp {
    std::function<void()> answer;  // what the person answers to its dialogs
    int selected = 1;              // the selected column (column 2 is one of check boxes)
    const char *leftOut = nullptr; // why the sweep does not run it
};

const std::map<std::string, WholeOrNoneSetUp> &wholeOrNoneSetUps()
{
    static const std::map<std::string, WholeOrNoneSetUp> named = {
        {"TableGenCol", {[] { fw::testing::pushText(QStringLiteral("3"), 1); }}},
        {"TableGenRow", {[] { fw::testing::pushText(QStringLiteral("3"), 1); }}},
        {"OpAutoIns",
         {[] {
             fw::testing::pushAct([](QWidget *d) {
                 hands::click(d, "textButton");
                 hands::commitInto(d, "textField", QStringLiteral("済").repeated(300));
                 hands::tick(d, "onlyEmptyCheck", false);
                 hands::click(d, "okButton");
             });
             // The column holds texts: the person goes on (its "実行" is the dialog's second
             // button).
             fw::testing::pushButton(Globals::CautionCancel);
         }}},
        {"OpSetCol",
         {[] {
             fw::testing::pushAct([](QWidget *d) {
                 fw::testing::pushButton(Globals::CautionCancel); // the texts go
                 hands::click(d, "kindLinkButton");
                 hands::click(d, "okButton");
             });
         }}},
        {"ColCheckAll", {[] {}, 2}},
        {"ColUncheckAll", {[] {}, 2}},
        {"OpSetDoc", {nullptr, 1, "its settings change no cell; DocumentSettingsTest runs it short of memory"}},
        {"OpResetColW", {nullptr, 1, "it changes the widths alone, which take no memory of the cells"}},
    };
    return named;
}

// Every command of the command table that changes the table (its entry does not keep the editor
// open), run with memory running out at each allocation it makes in turn: every time it stops with
// 「メモリが足りません。」 the table is as it was and the document unchanged; then it goes through
// and changes the document. Its question is answered "実行"; a command that asks more, or that
// changes nothing with the sweep's table, is named with what it needs, or the sweep fails.
TEST_P(WholeOrNone, EveryTableChangingCommandChangesTheTableWholeOrNotAtAll)
{
    int swept = 0, reached = 0; // commands run, and those the shortage reached at least once
    for (const menus::Entry &e : commandtable::entries()) {
        if (!e.isCommand() || !(e.needs & (menus::NeedsEditKept | menus::NeedsEditorClosed)))
            continue;
        SCOPED_TRACE(e.item);
        const auto named = wholeOrNoneSetUps().find(e.item);
        const WholeOrNoneSetUp setUp = named != wholeOrNoneSetUps().end() ? named->second : WholeOrNoneSetUp{[] {}};
        if (setUp.leftOut)
            continue;
        // A window of its own each run: three columns of four rows of long texts out of order,
        // headings out of order as texts and as numbers, column 2 one of check boxes with marks,
        // row 1 chosen; every command has something to move, write or clear.
        const auto prepare = [&] {
            if (win) {
                win->document().setSavePoint();
                win->close();
                delete win;
            }
            win = startWindow();
            table(3, 4);
            for (int c = 0; c < 3; ++c) {
                g()->tableModel().setHeading(c, QStringList({"20", "3", "100"})[c]);
                for (int r = 0; r < 4; ++r) {
                    g()->tableModel().setText(r, c, QStringLiteral("%1r%2c%3").arg((r * 7 + c) % 4).arg(r).arg(c).repeated(100));
                    g()->tableModel().setCheck(r, c, (r + c) % 2 == 0);
                }
            }
            editLooks(*g(), [&](model::ColumnLooks &edit) { edit.kind[2] = model::ColumnKind::CheckBox; });
            g()->applyLooksAndRedraw();
            chooseRow(1);
            g()->setSelectedColumn(setUp.selected);
            win->document().setSavePoint();
        };
        QStringList asked;
        const auto run = [&](int failAt) {
            fw::testing::reset();
            fw::testing::setScripted(true);
            if (*e.question)
                fw::testing::pushButton(Globals::CautionAction);
            setUp.answer();
            fw::testing::setDeclineWhenEmpty(true); // the shortage's message
            model::testing::failAllocationAt(failAt);
            if (e.inBar())
                win->runMenuHandler(QString::fromLatin1(e.item), 0);
            else
                DocumentWindowProbe(*win).onContextMenuItem(QString::fromLatin1(e.item));
            const bool failed = model::testing::allocationFailed();
            model::testing::failAllocationAt(-1);
            asked.clear();
            for (const fw::testing::Request &r : fw::testing::asked())
                asked << r.message;
            return failed;
        };
        // Through to its end: a command this sweep can't answer or set up for is named above.
        prepare();
        const QStringList before = columnState(*win);
        run(-1);
        EXPECT_EQ(fw::testing::unanswered(), 0);
        EXPECT_EQ(fw::testing::pending(), 0) << "an answer was not taken";
        if (named == wholeOrNoneSetUps().end()) {
            EXPECT_TRUE(asked.isEmpty() || asked == QStringList{QString::fromUtf8(e.question)})
                << e.item << " asks " << asked.join(u'/').toStdString() << ": name its answer";
        }
        ASSERT_TRUE(win->document().isModified()) << e.item << " changed nothing: name its set-up (asked " << asked.join(u'/').toStdString() << ")";
        const QStringList after = columnState(*win);
        // Whole or none: memory may run out after the change stood (the window's own steps
        // after it), never in its middle; short of it before, the person is told.
        ++swept;
        for (int n = 0; n < 300; ++n) {
            prepare();
            if (!run(n))
                break;
            reached += n == 0 ? 1 : 0;
            const QStringList state = columnState(*win);
            ASSERT_TRUE(state == before || state == after) << "with allocation " << n << " failing";
            ASSERT_EQ(win->document().isModified(), state == after) << n;
            if (state == before) {
                ASSERT_FALSE(asked.isEmpty()) << n;
                ASSERT_EQ(asked.last(), QStringLiteral("メモリが足りません。")) << n;
            }
        }
        fw::testing::reset();
        fw::testing::setScripted(true);
    }
    // Most commands take memory before their first change: a sweep that reaches few of them
    // with its shortage tests little.
    EXPECT_GE(reached * 2, swept) << reached << " of " << swept;
}

INSTANTIATE_TEST_SUITE_P(Kinds, WholeOrNone, testing::ValuesIn(kKinds),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
