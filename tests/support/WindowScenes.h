#pragma once
// Scenes of a document window set as a person sets them, with clicks and Shift-clicks on its
// cells and the cell menu, and what the window shows of them: the current cell, the cell open in
// the editor and the highlighted block, as lists a test compares (empty for none).
#include "window/SingleLineWindow.h"
#include "support/DocumentWindowProbe.h"
#include "window/MultiLineWindow.h"
#include "fw/KeyMap.h"
#include "fw/Ticks.h"
#include "fw/Testing.h"
#include "grid/SingleLineGridWidget.h"
#include "grid/MultiLineGridWidget.h"
#include "model/ColumnTable.h"

#include <QApplication>
#include <QLineEdit>
#include <QList>
#include <QPoint>
#include <QTest>
#include <QWidget>
#include <optional>

namespace scenes {

// The widget a click on the cells lands on, and the middle of a cell in it.
inline QWidget *cellsWidget(const DocumentWindow *w)
{
    if (const auto *s = qobject_cast<const SingleLineWindow *>(w))
        return s->grid()->viewport();
    return static_cast<const MultiLineWindow *>(w)->grid();
}
inline QPoint cellPoint(const DocumentWindow *w, int row, int column)
{
    if (const auto *s = qobject_cast<const SingleLineWindow *>(w))
        return s->grid()->geometry().cellRect(row, column).center();
    const MultiLineGridWidget *g = static_cast<const MultiLineWindow *>(w)->grid();
    return QPoint(int(g->geometry().columnLeft(column) - g->geometry().scrollX()) + g->geometry().columnWidth(column) / 2,
                  int(g->geometry().rowTop(row) - g->geometry().scrollY()) + g->table().heights().at(row) / 2);
}

// The clock a test's clicks move on: the canvas grid takes a second press on one cell within the
// double-click interval for a double click. While a test holds a SceneClock, every click of a
// scene comes well after the one before, as a person's separate clicks do.
inline fw::ManualTicks *&sceneClock()
{
    static fw::ManualTicks *clock = nullptr;
    return clock;
}
struct SceneClock {
    fw::ManualTicks ticks;
    SceneClock() { sceneClock() = &ticks; }
    ~SceneClock() { sceneClock() = nullptr; }
    SceneClock(const SceneClock &) = delete;
    SceneClock &operator=(const SceneClock &) = delete;
};
inline void pauseBeforeClick()
{
    if (fw::ManualTicks *clock = sceneClock())
        clock->advance(600);
}

// A click on a cell.
inline void clickCell(DocumentWindow *w, int row, int column, Qt::KeyboardModifiers mods = {})
{
    pauseBeforeClick();
    QTest::mouseClick(cellsWidget(w), Qt::LeftButton, mods, cellPoint(w, row, column));
}

// A block from the first cell to the second, as a click and a Shift-click make it.
inline void makeBlock(DocumentWindow *w, int row1, int column1, int row2, int column2)
{
    clickCell(w, row1, column1);
    clickCell(w, row2, column2, Qt::ShiftModifier);
}

// A right click on a cell and an item chosen from the cell menu it opens. The canvas grid's menu
// acts on the cell clicked; the single-line grid shows its menu only while a cell is edited, and
// it acts on the cell last clicked.
inline void chooseFromCellMenu(DocumentWindow *w, int row, int column, const QString &item)
{
    fw::testing::pushText(item);
    pauseBeforeClick();
    QTest::mouseClick(cellsWidget(w), Qt::RightButton, {}, cellPoint(w, row, column));
}

inline QList<int> listOf(const std::optional<DocumentWindow::Cell> &c)
{
    return c ? QList<int>{c->row, c->column} : QList<int>{};
}
inline QList<int> current(DocumentWindow *w) { return listOf(DocumentWindowProbe(*w).currentCell()); }
inline QList<int> edited(DocumentWindow *w) { return listOf(DocumentWindowProbe(*w).editedCell()); }
inline QList<int> block(DocumentWindow *w)
{
    const auto b = DocumentWindowProbe(*w).highlightedBlock();
    return b ? QList<int>{b->firstRow, b->firstColumn, b->lastRow, b->lastColumn} : QList<int>{};
}

} // namespace scenes
