#pragma once
// The column header of multi-line documents, over the canvas grid.

#include "grid/CanvasHeaderBase.h"
#include "grid/ListBoxExM.h"

#include <QPointer>

class CanvasHeaderM : public CanvasHeaderBase {
public:
    explicit CanvasHeaderM(QWidget *parent = nullptr) : CanvasHeaderBase(parent) {}

    QPointer<ListBoxExM> mylist;

    ColumnLayout *grid() const override { return mylist ? &mylist->columnLayout() : nullptr; }
};
