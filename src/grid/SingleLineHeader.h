#pragma once
// The column header of single-line documents, over the list-box grid.

#include "grid/ColumnHeader.h"
#include "grid/SingleLineGrid.h"

#include <QPointer>

class SingleLineHeader : public ColumnHeader {
public:
    explicit SingleLineHeader(QWidget *parent = nullptr) : ColumnHeader(parent) {}

    QPointer<SingleLineGrid> mylist;

    ColumnLayout *grid() const override { return mylist ? &mylist->columnLayout() : nullptr; }
};
