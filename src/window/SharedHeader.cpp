// The column header of both window kinds: its context menu, the column settings on a double
// click, and dragging a column to another place with the marker following the pointer (the move
// itself is moveSelectedColumn, with the table commands in SharedTable.cpp).
#include "window/DocumentWindow.h"

#include "commands/ColumnCommands.h"
#include "common/Globals.h"
#include "window/CommandTable.h"
#include "grid/ColumnHeader.h"
#include "grid/ColumnLayout.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>

void DocumentWindow::wireHeader(ColumnHeader *h)
{
    connect(h, &ColumnHeader::pressed, this, [this](int x, int y) { onHeaderMouseDown(x, y); });
    connect(h, &ColumnHeader::dragged, this, [this](int x, int y) { onHeaderMouseDrag(x, y); });
    connect(h, &ColumnHeader::released, this, [this](int x, int y) { onHeaderMouseUp(x, y); });
    // The width a column's edge was dragged to is the column's look: the table takes it once,
    // and every view of it follows.
    connect(h, &ColumnHeader::columnWidthChosen, this,
            [this](int column, int width) { commands::setColumnWidth(document().table(), column, width); });
}

int32_t DocumentWindow::selectedColumn() const
{
    // A selection left past the last column (after the rightmost one was removed) is none.
    const int32_t c = gridHeadingIndex();
    return c >= 0 && c < gridColumnCount() && documentHasColumns() ? c : -1;
}

std::span<const char *const> DocumentWindow::headerMenu() const
{
    // A column of check boxes has its own menu.
    return commandtable::headerMenu(columns()->looks().kind.value(gridHeadingIndex(), 0) == 1);
}

bool DocumentWindow::onHeaderMouseDown(int32_t x, int32_t)
{
    const int32_t selected = selectedColumn();
    if (header()->isContextualClick() && selected >= 0) {
        commandHost_.runContextMenu(headerMenu());
        columnDrag.contextPress = true;
    }
    // Where in the selected column the press fell, for the marker a drag moves along.
    const QList<int32_t> &widths = columns()->looks().width;
    int32_t left = 0;
    for (int c = 0, n = std::min<int>(selected, int(widths.size())); c < n; ++c)
        left += widths[c];
    columnDrag.grabOffset = x - left;
    columnDrag.pressX = x;
    columnDrag.pressScroll = hscrollbar->value();
    return true;
}

void DocumentWindow::onHeaderMouseDrag(int32_t x, int32_t)
{
    // Held near either end, the header and the grid scroll on (through the bar's handler).
    if (x > head->width() - 30)
        hscrollbar->setValue(hscrollbar->value() + 10);
    if (x < 30)
        hscrollbar->setValue(hscrollbar->value() - 10);
    const int32_t c = selectedColumn();
    if (x != columnDrag.pressX && !header()->onColumnEdge() && c >= 0) {
        columnDrag.moving = true;
        columnMoveMarker->setGeometry(x - columnDrag.grabOffset - columnDrag.pressScroll, head->y(), columns()->looks().width.value(c, 0),
                                      head->height());
        columnMoveMarker->raise();
        columnMoveMarker->update();
    }
}

int32_t DocumentWindow::columnAtHeaderX(int32_t x) const
{
    if (!documentHasColumns())
        return -1;
    const QList<int32_t> &widths = columns()->looks().width;
    int64_t left = -(hscrollbar ? hscrollbar->value() : 0);
    for (int c = 0, n = std::min<int>(gridColumnCount(), int(widths.size())); c < n; ++c) {
        if (left <= x && x <= left + widths[c])
            return c;
        left += widths[c];
    }
    return -1;
}

void DocumentWindow::paintColumnMoveMarker(QPainter &g, int width, int height) const
{
    // The marker the dragged column leaves: a dotted frame, drawn only while a column moves.
    if (!columnDrag.moving)
        return;
    g.setPen(QColor(64, 64, 64));
    for (int x = 0; x <= width; x += 3) {
        g.drawLine(x, 0, x + 1, 0);
        g.drawLine(x, height - 1, x + 1, height - 1);
    }
    for (int y = 0; y <= height; y += 3) {
        g.drawLine(0, y, 0, y + 1);
        g.drawLine(width - 1, y, width - 1, y + 1);
    }
}

void DocumentWindow::onHeaderMouseUp(int32_t x, int32_t y)
{
    ColumnHeader *h = header();
    if (headerClicks.isSecondClick(x, y, h->lastPressX(), h->lastPressY())) {
        if (selectedColumn() >= 0) {
            // The column settings and a column dropped elsewhere run as menu commands do, also
            // when memory runs out in them.
            commandHost_.runFromContextMenu(*commandtable::find(QStringLiteral("OpSetCol")));
        }
    } else if (!h->onColumnEdge() && !columnDrag.contextPress) {
        const int32_t to = columnAtHeaderX(x);
        if (to >= 0 && to != gridHeadingIndex())
            runCommand([this, to] { commandHost_.moveSelectedColumn(to); });
    }
    columnDrag.moving = false;
    columnDrag.contextPress = false;
    columnMoveMarker->update();
}
