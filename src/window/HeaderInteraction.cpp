// The column header of both window kinds: its context menu, the column settings on a double
// click, and dragging a column to another place with the marker following the pointer (the move
// itself is moveSelectedColumn, with the table commands in SharedTable.cpp).
#include "window/HeaderInteraction.h"

#include "commands/ColumnCommands.h"
#include "window/CommandTable.h"
#include "grid/ColumnHeader.h"
#include "grid/ColumnLayout.h"
#include "model/TableDocument.h"
#include "model/TableModel.h"
#include "window/CommandHost.h"
#include "window/WindowControls.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>

void HeaderInteraction::wire(ColumnHeader &header, QScrollBar &bar, QWidget &marker)
{
    header_ = &header;
    bar_ = &bar;
    marker_ = &marker;
    ColumnHeader *h = &header;
    QObject::connect(h, &ColumnHeader::pressed, h, [this](int x, int y) { onMouseDown(x, y); });
    QObject::connect(h, &ColumnHeader::dragged, h, [this](int x, int y) { onMouseDrag(x, y); });
    QObject::connect(h, &ColumnHeader::released, h, [this](int x, int y) { onMouseUp(x, y); });
    // The width a column's edge was dragged to is the column's look: the table takes it once,
    // and every view of it follows.
    QObject::connect(h, &ColumnHeader::columnWidthChosen, h,
                     [this](int column, int width) { commands::setColumnWidth(document_.table(), column, width); });
}

std::span<const char *const> HeaderInteraction::menu() const
{
    // A column of check boxes has its own menu.
    const ColumnLayout &columns = controls_.columns();
    return commandtable::headerMenu(columns.looks().isCheckBoxColumn(columns.selectedColumn()));
}

bool HeaderInteraction::onMouseDown(int32_t x, int32_t)
{
    const int32_t selected = controls_.selectedColumn();
    if (header_->isContextualClick() && selected >= 0) {
        host_.runContextMenu(menu());
        drag_.contextPress = true;
    }
    // Where in the selected column the press fell, for the marker a drag moves along.
    const QList<int32_t> &widths = controls_.columns().looks().width;
    int32_t left = 0;
    for (int c = 0, n = std::min<int>(selected, int(widths.size())); c < n; ++c)
        left += widths[c];
    drag_.grabOffset = x - left;
    drag_.pressX = x;
    drag_.pressScroll = bar_->value();
    return true;
}

void HeaderInteraction::onMouseDrag(int32_t x, int32_t)
{
    // Held near either end, the header and the grid scroll on (through the bar's handler).
    if (x > header_->width() - 30)
        bar_->setValue(bar_->value() + 10);
    if (x < 30)
        bar_->setValue(bar_->value() - 10);
    const int32_t c = controls_.selectedColumn();
    if (x != drag_.pressX && !header_->onColumnEdge() && c >= 0) {
        drag_.moving = true;
        marker_->setGeometry(x - drag_.grabOffset - drag_.pressScroll, header_->y(), controls_.columns().looks().width.value(c, 0),
                             header_->height());
        marker_->raise();
        marker_->update();
    }
}

int32_t HeaderInteraction::columnAtX(int32_t x) const
{
    if (!document_.hasColumns())
        return -1;
    const ColumnLayout &columns = controls_.columns();
    const QList<int32_t> &widths = columns.looks().width;
    int64_t left = -(bar_ ? bar_->value() : 0);
    for (int c = 0, n = std::min<int>(columns.tableModel().columns(), int(widths.size())); c < n; ++c) {
        if (left <= x && x <= left + widths[c])
            return c;
        left += widths[c];
    }
    return -1;
}

void HeaderInteraction::paintMoveMarker(QPainter &g, int width, int height) const
{
    // The marker the dragged column leaves: a dotted frame, drawn only while a column moves.
    if (!drag_.moving)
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

void HeaderInteraction::onMouseUp(int32_t x, int32_t y)
{
    ColumnHeader *h = header_;
    if (clicks_.isSecondClick(x, y, h->lastPressX(), h->lastPressY())) {
        if (controls_.selectedColumn() >= 0) {
            // The column settings and a column dropped elsewhere run as menu commands do, also
            // when memory runs out in them.
            host_.runFromContextMenu(*commandtable::find(QStringLiteral("OpSetCol")));
        }
    } else if (!h->onColumnEdge() && !drag_.contextPress) {
        const int32_t to = columnAtX(x);
        if (to >= 0 && to != controls_.columns().selectedColumn())
            host_.dragSelectedColumnTo(to);
    }
    drag_.moving = false;
    drag_.contextPress = false;
    marker_->update();
}
