// The column operations on both grid kinds, driven by one table of cases. Each case starts from
// columns named A, B, C ... (see GridKit::build) and names the columns it expects afterwards:
// a letter is an old column that must arrive whole (heading, every row's text and check mark,
// formats, width); "-" is a new column that must start clean. A case may start with a text typed
// into an open cell editor in row 0 of one column; that text must stay with its column.

#include "GridKit.h"
#include "commands/ColumnCommands.h"
#include "support/LookEdits.h"

#include "common/FontDescent.h"
#include "fw/Fonts.h"
#include "model/ColumnTable.h"
#include "model/RowTable.h"
#include "support/TableRows.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLineEdit>

#include <QStringList>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

namespace {

struct OpCase {
    OpCase(const char *name_, std::vector<int> widths_, int rows_, std::function<void(ColumnLayout &)> op_,
           const char *expect_, int newWidth_ = 100, QString newText0_ = {}, int headingAfter_ = -1,
           int headingBefore_ = -1, int editColumn_ = -1)
        : name(name_), widths(std::move(widths_)), rows(rows_), op(std::move(op_)), expect(expect_),
          newWidth(newWidth_), newText0(std::move(newText0_)), headingAfter(headingAfter_),
          headingBefore(headingBefore_), editColumn(editColumn_)
    {
    }
    const char *name;
    std::vector<int> widths;
    int rows;
    std::function<void(ColumnLayout &)> op;
    const char *expect;  // e.g. "A,-,B,C"; "" for the no-columns state
    int newWidth;        // width of a "-" column
    QString newText0;    // row 0 text of a "-" column
    int headingAfter;    // selected column after the op
    int headingBefore;   // selected column set before the op
    int editColumn;      // column whose row 0 is being edited when the op runs, -1 none
};

const QString kTyped = QStringLiteral("typed");

const std::vector<OpCase> &cases()
{
    static const std::vector<OpCase> c = {
        {"AddToTwo", {100, 120}, 2, [](ColumnLayout &m) { commands::addColumns(m.tableModel(), 1, 80); }, "A,B,-", 80},
        {"AddAfterRemoveStartsClean", {100, 100, 100}, 3, [](ColumnLayout &m) { commands::removeColumn(m.tableModel(), 2); commands::addColumns(m.tableModel(), 1, 100); }, "A,B,-", 100},
        {"InsertMiddle", {100, 80, 120}, 2, [](ColumnLayout &m) { commands::insertColumn(m.tableModel(), 1, "x", 100); }, "A,-,B,C", 100, "x", 1, 1, 1},
        {"InsertWidthZero", {100, 80}, 2, [](ColumnLayout &m) { commands::insertColumn(m.tableModel(), 0, "", 0); }, "-,A,B", 100},
        {"InsertWidthNegative", {100, 80}, 1, [](ColumnLayout &m) { commands::insertColumn(m.tableModel(), 1, "", -5); }, "A,-,B", 100},
        {"InsertAtEndAppends", {100, 80, 120}, 2, [](ColumnLayout &m) { commands::insertColumn(m.tableModel(), 3, "t", 60); }, "A,B,C,-", 60, "t"},
        {"InsertNoRows", {100, 80}, 0, [](ColumnLayout &m) { commands::insertColumn(m.tableModel(), 0, "t", 50); }, "-,A,B", 50},
        {"RemoveMiddle", {100, 80, 120}, 3, [](ColumnLayout &m) { commands::removeColumn(m.tableModel(), 1); }, "A,C", 100, {}, 1, 1, 2},
        {"RemoveEditedColumn", {100, 80, 120}, 2, [](ColumnLayout &m) { commands::removeColumn(m.tableModel(), 1); }, "A,C", 100, {}, 1, 1, 1},
        {"RemoveFirstNoRows", {100, 80, 120}, 0, [](ColumnLayout &m) { commands::removeColumn(m.tableModel(), 0); }, "B,C"},
        {"RemoveLastKeepsSelection", {100, 80, 120}, 2, [](ColumnLayout &m) { commands::removeColumn(m.tableModel(), 2); }, "A,B", 100, {}, 2, 2},
        {"RemoveOnlyColumn", {90}, 3, [](ColumnLayout &m) { commands::removeColumn(m.tableModel(), 0); }, "", 100, {}, -1, 0, 0},
        {"MoveRight", {10, 20, 30, 40, 50}, 2, [](ColumnLayout &m) { commands::moveColumn(m.tableModel(), 1, 3); }, "A,C,D,B,E", 100, {}, -1, -1, 1},
        {"MoveLeft", {10, 20, 30, 40, 50}, 2, [](ColumnLayout &m) { commands::moveColumn(m.tableModel(), 3, 1); }, "A,D,B,C,E"},
        {"MoveFirstToLast", {10, 20, 30, 40, 50}, 2, [](ColumnLayout &m) { commands::moveColumn(m.tableModel(), 0, 4); }, "B,C,D,E,A"},
        {"MoveLastToFirst", {10, 20, 30}, 2, [](ColumnLayout &m) { commands::moveColumn(m.tableModel(), 2, 0); }, "C,A,B"},
        {"MoveInPlace", {10, 20, 30}, 2, [](ColumnLayout &m) { commands::moveColumn(m.tableModel(), 2, 2); }, "A,B,C", 100, {}, 1, 1},
        {"MoveAdjacentSwaps", {120, 100, 80}, 1, [](ColumnLayout &m) { commands::moveColumn(m.tableModel(), 0, 1); }, "B,A,C"},
        {"MoveNoRows", {120, 100, 80}, 0, [](ColumnLayout &m) { commands::moveColumn(m.tableModel(), 0, 2); }, "B,C,A"},
        {"SortCycle", {100, 80, 120}, 3, [](ColumnLayout &m) { commands::permuteColumns(m.tableModel(), {2, 0, 1}); }, "C,A,B", 100, {}, 1, 1, 0},
        {"SortIdentity", {100, 80, 120}, 2, [](ColumnLayout &m) { commands::permuteColumns(m.tableModel(), {0, 1, 2}); }, "A,B,C"},
        {"SortNoRows", {100, 80}, 0, [](ColumnLayout &m) { commands::permuteColumns(m.tableModel(), {1, 0}); }, "B,A"},
        // A stale or foreign column index never reaches the cells.
        {"MovePastLastIgnored", {100, 80}, 2, [](ColumnLayout &m) { commands::moveColumn(m.tableModel(), 2, 0); }, "A,B"},
        {"RemovePastLastIgnored", {100, 80}, 2, [](ColumnLayout &m) { commands::removeColumn(m.tableModel(), 2); }, "A,B"},
        {"RemoveNegativeIgnored", {100, 80}, 2, [](ColumnLayout &m) { commands::removeColumn(m.tableModel(), -1); }, "A,B"},
        {"InsertPastEndIgnored", {100, 80}, 2, [](ColumnLayout &m) { commands::insertColumn(m.tableModel(), 3, "", 100); }, "A,B"},
        {"SortBadOrderIgnored", {100, 80}, 2, [](ColumnLayout &m) { commands::permuteColumns(m.tableModel(), {0, 2}); }, "A,B"},
    };
    return c;
}

class ColumnOps : public ::testing::TestWithParam<std::tuple<GridKind, int>> {};

TEST_P(ColumnOps, ColumnsArriveWholeAndArraysAgree)
{
    const auto [kind, index] = GetParam();
    const OpCase &tc = cases()[size_t(index)];
    auto kit = makeKit(kind);
    kit->build(tc.widths, tc.rows);
    ColumnLayout &m = *kit->model;
    m.setSelectedColumn(tc.headingBefore);
    if (tc.editColumn >= 0)
        kit->startEdit(0, tc.editColumn, kTyped);
    // The window ends an edit before a column command: the command changes the table, and the
    // text typed must be in its cell by then.
    m.grid().commitEdit();
    tc.op(m);
    kit->endEdit();

    const QStringList expect = QString::fromLatin1(tc.expect).split(',', Qt::SkipEmptyParts);
    EXPECT_EQ(m.selectedColumn(), tc.headingAfter);
    if (expect.isEmpty()) {
        // The no-columns state: one placeholder column, empty arrays, no rows.
        EXPECT_FALSE(m.hasColumns());
        EXPECT_EQ(m.tableModel().columns(), 1);
        EXPECT_TRUE(m.looks().width.isEmpty());
        EXPECT_TRUE(m.looks().align.isEmpty());
        EXPECT_TRUE(m.looks().kind.isEmpty());
        EXPECT_EQ(m.tableModel().rows(), 0);
        EXPECT_EQ(m.totalWidth(), m.defaultColumnWidth());
        EXPECT_EQ(m.describedColumns(), 0);
        // Adding the first column again starts clean.
        commands::addColumns(m.tableModel(), 1, 70);
        EXPECT_EQ(m.tableModel().columns(), 1);
        EXPECT_EQ(m.looks().width, QList<int32_t>{70});
        EXPECT_EQ(m.totalWidth(), 70);
        EXPECT_EQ(m.tableModel().heading(0), "0");
        EXPECT_EQ(kit->gridWidthText(), "70");
        return;
    }
    const int n = int(expect.size());
    ASSERT_EQ(m.tableModel().columns(), n);
    const QList<qsizetype> sizes = {m.looks().width.size(), m.looks().align.size(), m.looks().decimals.size(),
                                    m.looks().autoDecimals.size(), m.looks().colors.size(), m.looks().bold.size(),
                                    m.looks().italic.size(), m.looks().underline.size(), m.looks().kind.size()};
    for (qsizetype s : sizes)
        EXPECT_EQ(s, n);
    ASSERT_EQ(m.looks().width.size(), n);

    QStringList widths;
    int total = 0;
    for (int c = 0; c < n; ++c) {
        const QString id = expect[c];
        SCOPED_TRACE(QString("column %1 (%2)").arg(c).arg(id).toStdString());
        if (id == "-") {
            EXPECT_EQ(m.tableModel().heading(c), QString::number(c));
            EXPECT_EQ(m.looks().width[c], tc.newWidth);
            EXPECT_EQ(m.looks().align[c], model::CellAlign::Left);
            EXPECT_EQ(m.looks().decimals[c], 0);
            EXPECT_FALSE(m.looks().autoDecimals[c]);
            EXPECT_FALSE(m.looks().bold[c]);
            EXPECT_FALSE(m.looks().italic[c]);
            EXPECT_FALSE(m.looks().underline[c]);
            EXPECT_EQ(m.looks().kind[c], model::ColumnKind::Text);
            EXPECT_EQ(m.looks().colors[c], QColor(0, 0, 0));
            for (int r = 0; r < m.tableModel().rows(); ++r) {
                EXPECT_EQ(m.grid().shownCellText(r, c), r == 0 ? tc.newText0 : QString()) << "row " << r;
                EXPECT_FALSE(m.tableModel().check(r, c)) << "row " << r;
            }
        } else {
            const int old = id[0].unicode() - 'A';
            EXPECT_EQ(m.tableModel().heading(c), id);
            EXPECT_EQ(m.looks().width[c], tc.widths[size_t(old)]);
            const GridKit::ColumnFormats f = GridKit::columnFormats(old);
            EXPECT_EQ(m.looks().decimals[c], f.places);
            EXPECT_EQ(m.looks().align[c], model::CellAlign(f.align));
            EXPECT_EQ(m.looks().kind[c], model::ColumnKind(f.kind));
            EXPECT_EQ(m.looks().bold[c], f.bold);
            EXPECT_EQ(m.looks().italic[c], f.italic);
            EXPECT_EQ(m.looks().underline[c], f.underline);
            EXPECT_EQ(m.looks().autoDecimals[c], f.autoPlaces);
            EXPECT_EQ(m.looks().colors[c], f.colour);
            for (int r = 0; r < m.tableModel().rows(); ++r) {
                const bool typed = r == 0 && old == tc.editColumn;
                EXPECT_EQ(m.grid().shownCellText(r, c), typed ? kTyped : id + QString::number(r)) << "row " << r;
                EXPECT_EQ(m.tableModel().check(r, c), r == 1) << "row " << r;
            }
        }
        widths << QString::number(m.looks().width[c]);
        total += m.looks().width[c];
    }
    EXPECT_EQ(m.widthText(), widths.join(','));
    EXPECT_EQ(kit->gridWidthText(), widths.join(','));
    EXPECT_EQ(m.totalWidth(), total);
    EXPECT_EQ(kit->bar->maximum(), std::max(0, total - kit->gridWidget->width() + kit->allowance()));
    EXPECT_EQ(kit->bar->pageStep(), int(400.0 * (400.0 / total)));
    // The header draws what the grid holds without reading past a column, each separator at
    // its column's right edge.
    kit->head->drawHeadings();
    ASSERT_EQ(kit->head->picture().size(), kit->head->size());
    int edge = 0;
    for (int c = 0; c < n; ++c) {
        edge += m.looks().width[c];
        if (edge < kit->head->width()) {
            EXPECT_EQ(QColor(kit->head->picture().pixel(edge, 10)), QColor(Qt::black)) << "edge of column " << c;
        }
    }
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<GridKind, int>> &info)
{
    return std::string(kindName(std::get<0>(info.param))) + "_"
        + cases()[size_t(std::get<1>(info.param))].name;
}

INSTANTIATE_TEST_SUITE_P(BothGrids, ColumnOps,
                         ::testing::Combine(::testing::Values(GridKind::Single, GridKind::Multi),
                                            ::testing::Range(0, int(cases().size()))),
                         caseName);

// ---- set-up, display and scrolling, on both kinds --------------------------------------------

class ColumnLayer : public ::testing::TestWithParam<GridKind> {};

TEST_P(ColumnLayer, InitAppAndRedimArrays)
{
    auto kit = makeKit(GetParam());
    ColumnLayout &m = *kit->model;
    for (const qsizetype n : {m.looks().colors.size(), m.looks().align.size(), m.looks().bold.size(), m.looks().underline.size(),
                              m.looks().italic.size(), m.looks().width.size(), m.looks().decimals.size(),
                              m.looks().autoDecimals.size(), m.looks().kind.size()})
        EXPECT_EQ(n, 1);
    m.document().editSettings([&](DocumentSettings &ds) { ds.setFontName("Gothic"); });
    m.setDefaults();
    EXPECT_EQ(m.resizeGrabZone(), 2);
    EXPECT_EQ(m.selectedColumn(), -1);
    EXPECT_EQ(m.defaultColumnWidth(), 100);
    EXPECT_EQ(m.horizontalMargin(), 2);
    int32_t h = 0, off = 0;
    Globals::fontRowMetrics("osaka", 12, h, off);
    EXPECT_EQ(m.verticalMargin(), off);
    EXPECT_EQ(m.documentFont(), "Gothic");
}

TEST_P(ColumnLayer, AddColumnsFromEmptyDocument)
{
    auto kit = makeKit(GetParam());
    kit->startEmpty();
    ColumnLayout &m = *kit->model;
    commands::addColumns(m.tableModel(), 1, 100);
    EXPECT_EQ(m.tableModel().columns(), 1);
    EXPECT_EQ(kit->gridWidthText(), "100");
    EXPECT_EQ(m.totalWidth(), 100);
    for (int i = 0; i < 3; ++i)
        commands::addColumns(m.tableModel(), 1, 100);
    EXPECT_EQ(m.tableModel().columns(), 4);
    EXPECT_EQ(kit->gridWidthText(), "100,100,100,100");
    EXPECT_EQ(m.totalWidth(), 400);
    EXPECT_EQ(kit->bar->maximum(), std::max(0, 400 - 400 + kit->allowance()));
}

TEST_P(ColumnLayer, DrawListPushesColumnFormatsIntoCells)
{
    auto kit = makeKit(GetParam());
    kit->build({100, 80, 120}, 3);
    ColumnLayout &m = *kit->model;
    editLooks(m, [&](model::ColumnLooks &edit) { edit.kind[1] = model::ColumnKind::CheckBox; });
    editLooks(m, [&](model::ColumnLooks &edit) { edit.align[0] = model::CellAlign::DecimalPoint; });
    editLooks(m, [&](model::ColumnLooks &edit) { edit.decimals[0] = 2; });
    editLooks(m, [&](model::ColumnLooks &edit) { edit.align[2] = model::CellAlign::Right; });
    editLooks(m, [&](model::ColumnLooks &edit) { edit.decimals[2] = 0; });
    m.document().editSettings([&](DocumentSettings &ds) {
        ds.setVerticalBorder(3);
        ds.setHorizontalBorder(2);
    });
    m.applyLooksAndRedraw();
    const int digit = int(QFontMetricsF(fw::fontFor("osaka", 12)).horizontalAdvance("5"));
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(kit->cellType(r, 0), 0);
        EXPECT_EQ(kit->cellAlign(r, 0), 4);
        EXPECT_EQ(kit->cellOffset(r, 0), -((2 + 1) * digit + 2));
        EXPECT_EQ(kit->cellType(r, 1), int(model::ColumnKind::CheckBox));
        EXPECT_EQ(kit->cellAlign(r, 2), 3);
        EXPECT_EQ(kit->cellOffset(r, 2), 0);
        EXPECT_TRUE(kit->bold(r, 0));
        EXPECT_FALSE(kit->bold(r, 1));
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(kit->borderRight(r, c), 3);
            EXPECT_EQ(kit->borderBottom(r, c), 2);
        }
    }
    // A check-box column turned back to text gets its styles again.
    editLooks(m, [&](model::ColumnLooks &edit) { edit.kind[1] = model::ColumnKind::Text; });
    editLooks(m, [&](model::ColumnLooks &edit) { edit.align[1] = model::CellAlign::Centre; });
    m.applyLooksAndRedraw();
    EXPECT_EQ(kit->cellType(0, 1), 0);
    EXPECT_EQ(kit->cellAlign(0, 1), 2);
}

TEST_P(ColumnLayer, RowsJustAddedShowTheirColumnsLooks)
{
    // The looks are the columns': rows added or inserted afterwards show them with nothing
    // written for them, and a change of the columns' looks shows on every row at once.
    auto kit = makeKit(GetParam());
    kit->build({100, 80, 120}, 3);
    ColumnLayout &m = *kit->model;
    editLooks(m, [&](model::ColumnLooks &edit) { edit.kind[1] = model::ColumnKind::CheckBox; });
    editLooks(m, [&](model::ColumnLooks &edit) { edit.align[0] = model::CellAlign::DecimalPoint; });
    editLooks(m, [&](model::ColumnLooks &edit) { edit.decimals[0] = 2; });
    editLooks(m, [&](model::ColumnLooks &edit) { edit.align[2] = model::CellAlign::Right; });
    m.document().editSettings([&](DocumentSettings &ds) {
        ds.setVerticalBorder(3);
        ds.setHorizontalBorder(2);
    });
    kit->addRow(QString());
    m.tableModel().insertRows(1, 1, 20);
    const int digit = int(QFontMetricsF(fw::fontFor("osaka", 12)).horizontalAdvance("5"));
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(kit->cellType(r, 0), 0) << r;
        EXPECT_EQ(kit->cellAlign(r, 0), 4) << r;
        EXPECT_EQ(kit->cellOffset(r, 0), -((2 + 1) * digit + 2)) << r;
        EXPECT_EQ(kit->cellType(r, 1), int(model::ColumnKind::CheckBox)) << r;
        EXPECT_EQ(kit->cellAlign(r, 2), 3) << r;
        EXPECT_TRUE(kit->bold(r, 0)) << r;
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(kit->borderRight(r, c), 3) << r << "," << c;
            EXPECT_EQ(kit->borderBottom(r, c), 2) << r << "," << c;
        }
    }
    editLooks(m, [&](model::ColumnLooks &edit) { edit.align[2] = model::CellAlign::Centre; });
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(kit->cellAlign(r, 2), 2) << r;
}

TEST(ColumnLayerSingle, DrawListClosesTheEditorOnATextCellOnly)
{
    SingleKit kit;
    kit.build({100, 80}, 2);
    editLooks(*kit.model, [&](model::ColumnLooks &edit) { edit.kind[1] = model::ColumnKind::CheckBox; });
    kit.g->editCell(0, 1);
    kit.g->activeCell()->setText("typed");
    kit.model->drawList();
    EXPECT_TRUE(kit.g->editorOpen()); // a check-box column keeps it
    kit.g->editCell(1, 0);
    kit.g->activeCell()->setText("typed");
    kit.model->drawList();
    EXPECT_FALSE(kit.g->editorOpen());
    EXPECT_EQ(kit.g->shownCellText(1, 0), "typed");
}

TEST(ColumnLayerSingle, AColumnACommandInsertsLeavesTheEditorAsItWas)
{
    // An edit under way on a text cell goes on through a column a command inserts before it (a
    // command on the document, as another window runs it): the editor moves with its cell and
    // keeps what was typed, and nothing is stored before the edit ends.
    SingleKit kit;
    kit.build({100, 80}, 2);
    model::TableModel &t = kit.model->tableModel();
    t.setText(1, 1, u"before");
    kit.g->editCell(1, 1);
    kit.g->activeCell()->setText("typed");
    ASSERT_TRUE(commands::insertColumn(t, 0, QString(), 60));
    ASSERT_TRUE(kit.g->editorOpen());
    EXPECT_EQ(kit.g->editRow(), 1);
    EXPECT_EQ(kit.g->editColumn(), 2);
    EXPECT_EQ(kit.g->activeCell()->text(), "typed");
    EXPECT_EQ(t.text(1, 2), "before");
    kit.g->editCell(-1, -1);
    EXPECT_EQ(t.text(1, 2), "typed");
}

TEST_P(ColumnLayer, DrawListWithoutColumnsChangesNothing)
{
    auto kit = makeKit(GetParam());
    kit->startEmpty();
    kit->addRow("a");
    kit->model->document().editSettings([&](DocumentSettings &ds) { ds.setVerticalBorder(3); });
    kit->model->applyLooksAndRedraw();
    EXPECT_EQ(kit->borderRight(0, 0), 0);
}

TEST_P(ColumnLayer, PeriodOffsetMeasuresOneDigit)
{
    auto kit = makeKit(GetParam());
    ColumnLayout &m = *kit->model;
    m.setDefaults();
    m.document().editSettings([&](DocumentSettings &ds) {
        ds.setFontName("osaka");
        ds.setFontSize(14);
    });
    const int digit = int(QFontMetricsF(fw::fontFor("osaka", 14)).horizontalAdvance("5"));
    EXPECT_EQ(m.decimalPointOffset(0), 0);
    EXPECT_EQ(m.decimalPointOffset(2), -(3 * digit + 2));
    EXPECT_EQ(m.decimalPointOffset(-1), -2);
}

TEST_P(ColumnLayer, ResetScrollRangeAndPage)
{
    auto kit = makeKit(GetParam());
    kit->build({190, 190}, 0);
    ColumnLayout &m = *kit->model;
    m.setTotalWidth(380);
    m.updateScrollRange();
    EXPECT_EQ(kit->bar->maximum(), GetParam() == GridKind::Single ? 0 : 0);
    m.setTotalWidth(500);
    m.updateScrollRange();
    EXPECT_EQ(kit->bar->maximum(), GetParam() == GridKind::Single ? 116 : 100);
    m.setTotalWidth(800);
    m.updateScrollRange();
    EXPECT_EQ(kit->bar->pageStep(), 200);
    // With no width at all the page step stays as it was instead of dividing by zero.
    m.setTotalWidth(0);
    m.updateScrollRange();
    EXPECT_EQ(kit->bar->pageStep(), 200);
    EXPECT_EQ(kit->bar->maximum(), 0);
}

TEST_P(ColumnLayer, ResetScrollBeforeTheBarOpens)
{
    auto kit = makeKit(GetParam());
    kit->gridWidget->resize(400, 100);
    for (int r = 0; r < 40; ++r)
        kit->addRow(QString());
    kit->model->setTotalWidth(900);
    if (GetParam() == GridKind::Single) {
        kit->model->updateScrollRange(); // no horizontal scroll bar stored yet
        return;
    }
    // The multi-line grid still resets its vertical part, without its bar and with it.
    auto &mk = static_cast<MultiKit &>(*kit);
    mk.g->setRowScrollBar(nullptr);
    kit->model->updateScrollRange();
    EXPECT_TRUE(mk.g->geometry().rowsOverflow());
    kit->gridWidget->resize(400, 2000); // every row fits now
    kit->model->updateScrollRange();
    EXPECT_FALSE(mk.g->geometry().rowsOverflow());
    kit->gridWidget->resize(400, 100);
    mk.g->setRowScrollBar(mk.vbar);
    mk.vbar->setMaximum(0);
    kit->model->updateScrollRange();
    EXPECT_GT(mk.vbar->maximum(), 0);
}

TEST_P(ColumnLayer, RemovedLastColumnLeavesNoBordersForTheNextOne)
{
    // The canvas keeps its cell arrays when the count drops; a column added at that index
    // later must not show the removed one's grid lines before the next redraw.
    auto kit = makeKit(GetParam());
    kit->build({100, 80, 120}, 2);
    ColumnLayout &m = *kit->model;
    m.document().editSettings([&](DocumentSettings &ds) {
        ds.setVerticalBorder(3);
        ds.setHorizontalBorder(2);
    });
    m.applyLooksAndRedraw();
    commands::removeColumn(m.tableModel(), 1);
    commands::addColumns(m.tableModel(), 1, 100);
    // The new column's cells take the table's codes, as the grid follows the changed looks.
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(kit->borderRight(r, 2), 3) << "row " << r;
        EXPECT_EQ(kit->borderBottom(r, 2), 2) << "row " << r;
        EXPECT_EQ(kit->borderRight(r, 1), 3) << "row " << r;
    }
}

TEST_P(ColumnLayer, InsertKeepsSelectionOnNewColumn)
{
    auto kit = makeKit(GetParam());
    kit->build({100, 100}, 2);
    kit->model->setSelectedColumn(0);
    commands::insertColumn(kit->model->tableModel(), 0, "", 100);
    EXPECT_EQ(kit->model->selectedColumn(), 0);
    EXPECT_EQ(kit->model->tableModel().heading(0), "0");
    EXPECT_EQ(kit->model->tableModel().heading(1), "A");
}

TEST_P(ColumnLayer, InsertIntoSixtyFourColumnsGivesSixtyFive)
{
    auto kit = makeKit(GetParam());
    kit->build(std::vector<int>(64, 10), 1);
    commands::insertColumn(kit->model->tableModel(), 5, "", 10);
    EXPECT_EQ(kit->model->tableModel().columns(), 65);
    EXPECT_EQ(kit->model->totalWidth(), 650);
}

TEST(ColumnLayerMulti, ColumnsKeepTheirBulkStorageAndGiveItBack)
{
    // Each column's texts stay one block: an inserted empty column costs next to nothing, a
    // removed one takes its storage with it, and removing every row gives the rows' storage back.
    MultiKit kit;
    kit.build({100, 80, 120}, 3000);
    MultiLineGridWidget &g = *kit.g;
    GridView &view = g;
    const auto held = [&g] { return g.table().cellTexts().bytes() + g.table().checkMarks().bytes(); };
    const size_t filled = held();
    commands::insertColumn(view.columnLayout().tableModel(), 1, QString(), 100);
    EXPECT_LE(held(), filled + 3000 * 2);
    EXPECT_EQ(g.cells().cellText(2999, 2), QStringLiteral("B2999"));
    commands::removeColumn(view.columnLayout().tableModel(), 1);
    commands::removeColumn(view.columnLayout().tableModel(), 1);
    EXPECT_LT(g.table().cellTexts().bytes(), filled * 3 / 4);
    EXPECT_EQ(g.cells().cellText(2999, 1), QStringLiteral("C2999"));
    tablerows::removeAllRows(g);
    EXPECT_LE(held() + g.table().heights().heights().capacity() * sizeof(int), 1024u);
}

TEST(ColumnLayerMulti, DrawListWithAnOpenEditorKeepsItAndSetsEveryRow)
{
    // Looks set again (a column-width drag does it at every step) leave an open editor where it
    // is, its cell still the one being edited; the columns' looks reach every row.
    MultiKit kit;
    kit.build({100, 80}, 50);
    kit.startEdit(7, 0, QStringLiteral("typed"));
    editLooks(*kit.model, [&](model::ColumnLooks &edit) { edit.align[0] = model::CellAlign::Right; });
    kit.model->applyLooksAndRedraw();
    EXPECT_EQ(kit.view().editRow(), 7);
    for (int r : {0, 7, 49})
        EXPECT_EQ(kit.cellAlign(r, 0), 3) << "row " << r;
}

TEST_P(ColumnLayer, TheGridShowsItsTableAndTheLayerWritesIt)
{
    // What is written into the table shows in the grid, and what the grid and its column
    // layer do lands in the table: both are views of the one model.
    auto kit = makeKit(GetParam());
    kit->build({100, 80}, 2);
    model::TableModel &t = kit->model->tableModel();
    EXPECT_EQ(t.rows(), 2);
    EXPECT_EQ(t.columns(), 2);
    t.setText(1, 1, u"from the table");
    t.setCheck(0, 0, true);
    EXPECT_EQ(kit->model->grid().shownCellText(1, 1), QStringLiteral("from the table"));
    EXPECT_TRUE(kit->model->tableModel().check(0, 0));
    commands::insertColumn(kit->model->tableModel(), 0, QString(), 60);
    EXPECT_EQ(t.columns(), 3);
    EXPECT_EQ(t.looks().width, QList<int32_t>({60, 100, 80}));
    EXPECT_EQ(t.text(1, 2), QStringLiteral("from the table"));
    EXPECT_EQ(t.heading(1), QStringLiteral("A"));
    kit->addRow(QString());
    EXPECT_EQ(t.rows(), 3);
    editLooks(*kit->model, [&](model::ColumnLooks &edit) { edit.colors[2] = QColor(1, 2, 3); });
    EXPECT_EQ(t.looks().colors.value(2), QColor(1, 2, 3));
    // The border codes are the document's settings: a new one given to the document, the grid
    // puts it on its cells.
    kit->model->document().editSettings([&](DocumentSettings &ds) { ds.setVerticalBorder(4); });
    EXPECT_EQ(kit->borderRight(0, 0), 4);
    EXPECT_EQ(kit->borderRight(2, 2), 4);
}

// Two columns of three rows, shown and drawn; the picture the grid shows then.
QImage shownAfterDrawing(GridKit &kit)
{
    kit.build({100, 100}, 3);
    kit.host.show();
    kit.model->applyLooksAndRedraw();
    QCoreApplication::processEvents();
    return kit.gridWidget->grab().toImage();
}

TEST_P(ColumnLayer, TheGridShowsWhatItsTableBecomes)
{
    auto kit = makeKit(GetParam());
    ColumnLayout &m = *kit->model;
    const QImage before = shownAfterDrawing(*kit);
    {
        const model::TableModel::Batch batch(m.tableModel());
        m.tableModel().setText(0, 0, QStringLiteral("■■■■■■"));
        m.tableModel().setCheck(0, 1, true); // column 1 holds check boxes
        m.tableModel().setCheck(1, 1, false);
    }
    EXPECT_NE(kit->gridWidget->grab().toImage(), before);
}

TEST_P(ColumnLayer, LooksToldToTheTableAreOnTheCellsAndDrawnWithoutARedrawByHand)
{
    auto kit = makeKit(GetParam());
    ColumnLayout &m = *kit->model;
    const QImage before = shownAfterDrawing(*kit);
    const int textType = kit->cellType(1, 0);
    ASSERT_EQ(m.looks().kind[0], model::ColumnKind::Text);
    editLooks(m, [](model::ColumnLooks &edit) { edit.kind[0] = model::ColumnKind::CheckBox; }); // check boxes, row 1 checked
    EXPECT_NE(kit->cellType(1, 0), textType);
    const QImage told = kit->gridWidget->grab().toImage();
    EXPECT_NE(told, before);
    // What a redraw by hand would show.
    m.applyLooksAndRedraw();
    EXPECT_EQ(kit->gridWidget->grab().toImage(), told);
}

TEST_P(ColumnLayer, ATableTakenWholeBringsItsColumnsAndRows)
{
    auto kit = makeKit(GetParam());
    kit->build({100, 100, 100}, 2);
    ColumnLayout &m = *kit->model;
    m.setSelectedColumn(1);
    std::unique_ptr<model::TableModel> t;
    if (GetParam() == GridKind::Single)
        t = std::make_unique<model::RowTable>();
    else
        t = std::make_unique<model::ColumnTable>();
    t->setColumnCount(2);
    editLooks(*t, [&](model::ColumnLooks &edit) { edit.resizeStyles(2); });
    editLooks(*t, [&](model::ColumnLooks &edit) { edit.width = {70, 90}; });
    editLooks(*t, [&](model::ColumnLooks &edit) { edit.bold[1] = true; });
    t->beginLoad(std::vector<int>(50, 20));
    for (int r = 0; r < 50; ++r) {
        const QString a = QString::number(r);
        const QStringView row[] = {a, u"x"};
        t->loadRow(r, row, 2);
    }
    // The document takes the table; the grid follows it.
    m.followNewTable([&] { m.document().replaceTable(std::move(t)); });
    EXPECT_EQ(m.tableModel().rows(), 50);
    EXPECT_EQ(m.tableModel().columns(), 2);
    EXPECT_EQ(m.tableModel().text(49, 0), QStringLiteral("49"));
    EXPECT_EQ(kit->gridWidthText(), QStringLiteral("70,90"));
    EXPECT_EQ(m.totalWidth(), 160);
    EXPECT_EQ(m.selectedColumn(), -1);
    EXPECT_TRUE(kit->bold(49, 1)); // every cell took its column's look
    EXPECT_FALSE(kit->bold(49, 0));
}

INSTANTIATE_TEST_SUITE_P(BothGrids, ColumnLayer, ::testing::Values(GridKind::Single, GridKind::Multi),
                         [](const auto &info) { return std::string(kindName(info.param)); });

} // namespace
