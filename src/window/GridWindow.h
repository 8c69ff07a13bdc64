#pragma once
// What the two window kinds do to their grid and header in the same words on different types:
// written once here over the grid and header classes of a kind.

#include "commands/ColumnCommands.h"
#include "model/DecimalFit.h"
#include "window/DocumentWindow.h"

#include <QScrollBar>
#include <algorithm>
#include <cstdint>
#include <memory>

namespace fw {
class LongTask;
}

template <class Grid, class Header>
class GridWindow : public DocumentWindow {
public:
    // The controls gridView and "head" with their own types.
    Grid *grid() const { return static_cast<Grid *>(gridView); }
    Header *header() const override { return static_cast<Header *>(head); }
    ColumnLayout *columns() const override { return grid() ? &grid()->columnLayout() : nullptr; }

    // The grid's open event: the header learns its grid.
    void linkHeaderToGrid()
    {
        header()->attachGrid(grid());
    }

    // window/SharedPlacard.cpp
    void onStatusPlacardClick(int32_t x, int32_t y) override;

    // ---- the table commands and the highlighted block (window/SharedTable.cpp) ----
    void ListAddRow() override;
    void ListGenRow() override;
    void ListInsRow() override;
    void ListRemoveRow() override;
    void ListDelAllRow() override;
    void ListAddCol() override;
    void ListGenCol() override;
    void ListInsCol() override;
    void ListRemoveCol() override;
    void ListDelAll() override;
    void moveSelectedColumn(int32_t to) override;
    // The rows ordered by the selected column's cells, as text or as numbers.
    void SortA(bool text) override;
    void SortD(bool text) override;
    void SortCol(bool ascending, bool numeric) override;
    void ClearCol() override;
    void ClearAll() override;
    void setAllCheckBoxes(bool state) override;
    // "列幅をリセット...": the dialog and the widths are the command object's; the window shows the
    // result.
    void ResetColWidth() override;
    // Records the block spanned by two corner cells in any order; the caller sets pHighLight.
    void setHighlightedBlock(int32_t row1, int32_t col1, int32_t row2, int32_t col2);
    // "行を選択" ("row") or "列を選択" (any other kind): the row pRow or the column pColumn
    // becomes the block.
    void selectRowOrColumn(const QString &kind) override;
    // An automatic decimal-point column shows as many places as its widest fraction (after an
    // edit of one of its cells); a fraction past 63 places makes it left-aligned, with a caution.
    void fitDecimalPlaces(int32_t column);

protected:
    GridWindow(std::unique_ptr<model::TableModel> table, QWidget *parent)
        : DocumentWindow(std::move(table), parent)
    {
    }

    // The grid's selected row (-1 none), the one "一行削除" removes and "一行挿入" inserts before.
    virtual int32_t gridListIndex() const = 0;
    virtual void gridSetListIndex(int32_t row) = 0;
    // "行を選択" also makes its row the selected row: in a kind whose cell clicks select no row,
    // it is the way to choose one for the row commands.
    virtual bool menuChoosesRow() const { return false; }
    // The focus went from the cell editor to DmyField (a Shift-click, "行を選択", "列を選択"): what
    // the kind's editor does then. The canvas grid's editor stays open without the focus.
    virtual void editorLeft() {}

    // A one-button message on the window.
    void caution(const QString &message);
    // Stores and closes the cell editor.
    void endEdit();
    // A command that moves rows or columns closes the editor of the cell being edited (its text
    // stored) and afterwards opens it again on that cell at its new place (cellEditor.pPosCellRow
    // and pPosCellCol, which the command moves with its cell), the caret where it was: what is
    // typed next goes on into the cell the person was on.
    struct EditPlace {
        bool open = false;
        int32_t caret = 0;
    };
    EditPlace leaveEditForRows();
    void backToEdit(const EditPlace &place);
    // A command's progress through the task's window: its last step sees whether キャンセル was
    // pressed meanwhile.
    commands::GoOn progressOf(fw::LongTask &task);
    // After columns were made: the first real one replaced the placeholder.
    void columnsMade();
    // Drops what names rows or columns that went away.
    void dropStaleSelection();
    // The highlighted block after `count` rows (or columns) were inserted (count > 0) or one was
    // removed (count -1) at `at`: it stays on its cells, or goes where it would now cover others.
    void blockFollowsRows(int32_t at, int32_t count);
    void blockFollowsColumns(int32_t at, int32_t count);
    void dropBlock();
    // The status of a table without columns.
    void showNoColumns();
    // "一列挿入" and the column move need a selected column and rows to carry (-1 after the
    // message); before the columns shift the focus, the row selection, the block and the edit go.
    int32_t shiftableColumn(const QString &noRows);
    void leaveCellsForShift();
    // The rows ordered by the selected column (text: one collation, else numbers) in a
    // direction, by the document's sort command; the current cell stays on its record.
    void sortRows(int direction, bool text);

    void gridSetColumnCount(int32_t n) override { grid()->setColumnCount(n); }
    void gridSetDefaultRowHeight(int32_t height) override { grid()->setDefaultRowHeight(height); }
    int32_t gridDefaultRowHeight() const override { return grid()->DefaultRowHeight(); }
    void gridSetScrollX(int32_t pixels) override { grid()->setScrollPositionX(pixels); }
    void gridEditCell(int32_t row, int32_t column) override { grid()->EditCell(row, column); }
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
        hscrollbar->setValue(grid()->RevealCell(row, column));
        if (grid()->ScrollPositionX() != hscrollbar->value()) {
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
            hscrollbar->setValue(grid()->ScrollPositionX());
    }

private:
    // The widest fractions of the columns asked about, following the table (made when first asked).
    std::unique_ptr<model::DecimalFit> decimalFit_;
};
