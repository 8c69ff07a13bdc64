#pragma once
// The column header of single-line documents, over the list-box grid.

#include "grid/CanvasHeaderBase.h"
#include "grid/ListBoxEx.h"

#include <QPointer>

class CanvasHeader : public CanvasHeaderBase {
public:
    explicit CanvasHeader(QWidget *parent = nullptr) : CanvasHeaderBase(parent) {}

    QPointer<ListBoxEx> mylist;

    ColumnLayout *grid() const override { return mylist ? &mylist->columnLayout() : nullptr; }
};
