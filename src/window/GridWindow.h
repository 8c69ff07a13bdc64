#pragma once
// What the two window kinds do to their grid and header in the same words on different types:
// written once here over the grid and header classes of a kind.

#include "model/DecimalFit.h"
#include "window/DocumentWindow.h"

#include <QScrollBar>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

template <class Grid, class Header>
class GridWindow : public DocumentWindow {
public:
    // The controls gridView and "head" with their own types.
    Grid *grid() const { return static_cast<Grid *>(gridView); }
    Header *header() const override { return static_cast<Header *>(head); }
    ColumnLayout *columns() const override { return grid() ? &grid()->columnLayout() : nullptr; }

    // window/SharedPlacard.cpp
    void onStatusPlacardClick(int32_t x, int32_t y) override;

protected:
    GridWindow(std::unique_ptr<model::TableModel> table, QWidget *parent)
        : DocumentWindow(std::move(table), parent)
    {
    }

    // The grid's open event: the header learns its grid.
    void linkHeaderToGrid()
    {
        header()->attachGrid(grid());
    }

    // An automatic decimal-point column shows as many places as its widest fraction (after an
    // edit of one of its cells); a fraction past 63 places makes it left-aligned, with a caution.
    void fitDecimalPlaces(int32_t column);
    // The editor stored a changed text into a cell of the column. Its places follow when the
    // editor has left (fitEditedColumns), not while the grid is still busy storing: the fit
    // changes the column's looks, which the grid follows, and may show a caution.
    void noteEditStored(int32_t column);
    void fitEditedColumns() override;

    void gridSetHighlightFrame(int state) override { grid()->setHighlightFrame(state); }
    void gridSetDefaultRowHeight(int32_t height) override { grid()->setDefaultRowHeight(height); }
    int32_t gridDefaultRowHeight() const override { return grid()->defaultRowHeight(); }
    void gridSetScrollX(int32_t pixels) override { grid()->setScrollPositionX(pixels); }
    void gridEditCell(int32_t row, int32_t column) override
    {
        grid()->editCell(row, column);
        fitEditedColumns(); // the cell it left
    }
    void setEditorSelection(qsizetype anchor, qsizetype caret) override { grid()->setEditorSelection(anchor, caret); }
    bool editorSelection(qsizetype &anchor, qsizetype &caret) const override
    {
        if (grid()->editRow() < 0)
            return false;
        anchor = grid()->editorSelectionAnchor();
        caret = grid()->editorCaret();
        return true;
    }
    std::optional<Cell> gridEditorCell() const override
    {
        if (grid()->editRow() < 0 || grid()->editColumn() < 0)
            return std::nullopt;
        return Cell{grid()->editRow(), grid()->editColumn()};
    }
    void gridRevealCell(int32_t row, int32_t column) override
    {
        // The window's bar drives the columns' position: it takes the one that shows the cell
        // (as far as its range reaches), and the grid and the header follow it.
        hscrollbar->setValue(grid()->revealCell(row, column));
        if (grid()->scrollPositionX() != hscrollbar->value()) {
            grid()->setScrollPositionX(hscrollbar->value());
            headerDrawCanvas();
        }
    }
    int gridDrawMode() const override { return grid()->drawMode(); }
    void setGridDrawMode(int mode) override { grid()->setDrawMode(mode); }
    // Moves the columns to x, held to the window's bar, which follows.
    void scrollColumnsTo(int32_t x)
    {
        const int32_t max = hscrollbar ? hscrollbar->maximum() : std::max(0, grid()->columnLayout().totalWidth());
        grid()->setScrollPositionX(std::clamp(x, 0, std::max(0, max)));
        if (hscrollbar)
            hscrollbar->setValue(grid()->scrollPositionX());
    }

private:
    // The widest fractions of the columns asked about, following the table (made when first asked).
    std::unique_ptr<model::DecimalFit> decimalFit_;
    // The columns noted by noteEditStored and not fitted yet, and whether a fit is queued for
    // an editor that left its cell by a way that fits nothing itself.
    std::vector<int32_t> editedColumns_;
    bool fitQueued_ = false;
};
