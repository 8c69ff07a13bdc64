#pragma once
// The column header of multi-line documents, over the canvas grid.

#include "grid/ColumnHeader.h"
#include "grid/MultiLineGridWidget.h"

#include <QPointer>

class MultiLineHeader : public ColumnHeader {
public:
    explicit MultiLineHeader(QWidget *parent = nullptr) : ColumnHeader(parent) {}

    // The grid whose columns the header shows.
    void attachGrid(MultiLineGridWidget *grid) { grid_ = grid; }
    MultiLineGridWidget *attachedGrid() const { return grid_; }

    ColumnLayout *grid() const override
    {
        GridView *view = grid_.data();
        return view ? &view->columnLayout() : nullptr;
    }

private:
    QPointer<MultiLineGridWidget> grid_;
};
