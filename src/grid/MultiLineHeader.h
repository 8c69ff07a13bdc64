#pragma once
// The column header of multi-line documents, over the canvas grid.

#include "grid/ColumnHeader.h"
#include "grid/MultiLineGrid.h"

#include <QPointer>

class MultiLineHeader : public ColumnHeader {
public:
    explicit MultiLineHeader(QWidget *parent = nullptr) : ColumnHeader(parent) {}

    QPointer<MultiLineGrid> mylist;

    ColumnLayout *grid() const override { return mylist ? &mylist->columnLayout() : nullptr; }
};
