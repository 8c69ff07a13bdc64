#pragma once
// What the two window kinds do to their grid and header in the same words on different types:
// written once here over the grid and header classes of a kind.

#include "document/window/ListWinBase.h"

#include <QScrollBar>
#include <cstdint>

template <class Grid, class Header>
class ListWinKind : public ListWinBase {
public:
    // The controls ListBox1 and "head" with their own types.
    Grid *grid() const { return static_cast<Grid *>(ListBox1); }
    Header *header() const override { return static_cast<Header *>(head); }
    ColumnModel *columns() const override { return grid(); }

    // The grid's open event: the header learns its grid.
    void ListBox1_Open()
    {
        header()->kind = 1;
        header()->mylist = grid();
    }

    // document/editing/SharedPlacard.cpp
    void Placard1_MouseUp(int32_t x, int32_t y) override;

protected:
    explicit ListWinKind(QWidget *parent) : ListWinBase(parent) {}

    // The grid's selected row (-1 none).
    virtual void gridSetListIndex(int32_t row) = 0;

    void gridSetColumnCount(int32_t n) override { grid()->setColumnCount(n); }
    void gridSetDefaultRowHeight(int32_t height) override { grid()->setDefaultRowHeight(height); }
    void gridSetScrollX(int32_t pixels) override { grid()->setScrollPositionX(pixels); }
    void gridEditCell(int32_t row, int32_t column) override { grid()->EditCell(row, column); }
    void gridRevealCell(int32_t row, int32_t column) override
    {
        // The window's bar drives the columns' position: it takes the one that shows the cell
        // (as far as its range reaches), and the grid and the header follow it.
        hscrollbar->setValue(grid()->RevealCell(row, column));
        if (grid()->ScrollPositionX() != hscrollbar->value()) {
            grid()->setScrollPositionX(hscrollbar->value());
            headerDrawCanvas();
        }
    }
    int &gridDrawMode() override { return grid()->xDrawMode; }
};
