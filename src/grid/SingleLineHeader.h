#pragma once
// The column header of single-line documents, over the list-box grid.

#include "grid/ColumnHeader.h"
#include "grid/SingleLineGridWidget.h"

#include <QPointer>

class SingleLineHeader : public ColumnHeader {
public:
    explicit SingleLineHeader(QWidget *parent = nullptr) : ColumnHeader(parent) {}

    // The grid whose columns the header shows.
    void attachGrid(SingleLineGridWidget *grid) { grid_ = grid; }
    SingleLineGridWidget *attachedGrid() const { return grid_; }

    ColumnLayout *grid() const override { return grid_ ? &grid_->columnLayout() : nullptr; }

private:
    QPointer<SingleLineGridWidget> grid_;
};
