#pragma once
// The list box under the single-line grid set up for its tests: a grid of three columns and five
// rows in a window of its own, whose owner answers what each test gives (nothing: false).

#include "grid/SingleLineGridWidget.h"

#include "model/RowTable.h"
#include "model/TableDocument.h"
#include "support/TableRows.h"

#include <QPainter>
#include <QWidget>
#include <functional>
#include <memory>

// What the list box asks, answered by whatever the test gives (nothing: false).
struct ListOwner : SingleLineGridWidget::Owner {
    std::function<bool(int, int)> mousePress;
    std::function<bool(int, int, int, int)> cellClick;
    std::function<bool(int, int, const QString &)> cellKey;
    std::function<bool(const QString &)> key;
    std::function<bool(QPainter &, int, int)> background;
    std::function<bool(QPainter &, int, int, int, int)> text;
    bool mousePressed(int x, int y) override { return mousePress && mousePress(x, y); }
    bool cellClicked(int row, int column, int x, int y) override { return cellClick && cellClick(row, column, x, y); }
    bool cellKeyPressed(int row, int column, const QString &k) override { return cellKey && cellKey(row, column, k); }
    bool keyPressed(const QString &k) override { return key && key(k); }
    bool paintCellBackground(QPainter &p, int row, int column) override { return background && background(p, row, column); }
    bool paintCellText(QPainter &p, int row, int column, const QString &, int x, int y) override
    {
        return text && text(p, row, column, x, y);
    }
};

// The width list, as the column layout hands it to the grid.
inline void showWidths(SingleLineGridWidget &g, const QString &list)
{
    static_cast<ColumnLayoutGrid &>(g).showColumnWidths(list);
}

struct Box {
    model::TableDocument document{std::make_unique<model::RowTable>()}; // outlives the list box, which its host deletes
    ListOwner owner;
    QWidget host;
    SingleLineGridWidget *lb;
    Box()
    {
        host.resize(420, 220);
        lb = new SingleLineGridWidget(document, &host);
        lb->setOwner(&owner);
        lb->setGeometry(0, 0, 400, 200);
        lb->setDefaultRowHeight(20);
        lb->cells().table().setColumnCount(3);
        showWidths(*lb, "100,80,120");
        for (int r = 0; r < 5; ++r) {
            tablerows::addRow(*lb, QString("r%1").arg(r));
            for (int c = 1; c < 3; ++c)
                lb->cells().setCell(r, c, QString("%1.%2").arg(r).arg(c));
        }
    }
    QPoint cellPoint(int r, int c, int dx = 5, int dy = 5) const
    {
        return lb->geometry().cellRect(r, c).topLeft() + QPoint(dx, dy);
    }
};
