// The multi-line window's answers to its grid: clicks on cells, the end of an edit, the
// highlighted block, the cell editor's placing and keys, the context menu, the decimal places of
// automatic columns, the column-move marker and opening links.
#include "window/MultiLineWindow.h"

#include "commands/ColumnCommands.h"
#include "common/CheckKeyDown.h"
#include "common/CautionDialog.h"
#include "common/SettingsInUse.h"
#include "document/editing/MultiLink.h"
#include "window/CommandTable.h"
#include "window/SettingsCommands.h"
#include "fw/PopupMenu.h"
#include "grid/GridPictures.h"
#include "model/CellRollback.h"
#include "model/ColumnTable.h"

#include <QAction>
#include <QDesktopServices>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

#include "fw/KeyMap.h"

#include <algorithm>

// ---- cell events --------------------------------------------------------------------------------

bool MultiLineWindow::onCellClick(int32_t row, int32_t column, int32_t x, int32_t y)
{
    WindowCursor &cursor = editSession().cursor();
    EditSession::Selection &selection = editSession().selection();
    if (selection.rowOrColumnChosen) {
        // The release of the click that chose "select row/column": the block stays.
        selection.rowOrColumnChosen = false;
        return false;
    }
    if (column >= grid()->cells().columnCount())
        return false;
    selection.clickedRow = row;
    selection.clickedColumn = column;
    if (fw::KeyState::held(Qt::ShiftModifier)) {
        cursor.showBlock();
        // Without a current cell yet the block starts at the clicked cell itself.
        const bool anchored = cursor.currentRow >= 0 && cursor.currentColumn >= 0;
        editSession().setHighlightedBlock(anchored ? cursor.currentRow : row, anchored ? cursor.currentColumn : column, row, column);
        return false;
    }
    if (cursor.blockShown) {
        cursor.clickHidesBlock();
        repaintGridView();
    }
    const model::ColumnKind kind = view().columnLayout().looks().kindOf(column);
    auto editText = [&] {
        selection.onCheckBox = false;
        view().editCell(row, column);
        placeEditorOnClick(row, column, x, y);
        cursor.dropCheckColumn();
    };
    if (kind == model::ColumnKind::Text) {
        editText();
    } else if (kind == model::ColumnKind::CheckBox) {
        selection.onCheckBox = true;
        // An editor left open over another cell would keep its text unstored: store it and
        // close it.
        if (view().editRow() >= 0 && view().editColumn() >= 0)
            view().editCell(-1, -1);
    } else if (kind == model::ColumnKind::Link) {
        if (fw::KeyState::held(Qt::AltModifier)) {
            selection.onCheckBox = false;
            cursor.dropCheckColumn();
            openCellLink(row, column);
        } else {
            editText();
        }
    }
    hscrollbar->setValue(view().scrollPositionX());
    header()->drawHeadings();
    cursor.clickCell(row, column);
    return false;
}

void MultiLineWindow::onCellLostFocus(int32_t row, int32_t column)
{
    // The editor closes first, storing what was typed: the places follow that text.
    if (column >= 0 && column < grid()->cells().columnCount() && !view().columnLayout().looks().isCheckBoxColumn(column))
        view().closeEditorOn(row, column);
    decimalPlaces().fitNoted();
}

void MultiLineWindow::onCellTextChange(int32_t, int32_t)
{
    showModifiedMark();
}

void MultiLineWindow::onCheckBoxClicked(int32_t row, int32_t column)
{
    WindowCursor &cursor = editSession().cursor();
    // A check box was toggled by a click: that is a change of the document like a text edit.
    if (cursor.blockCheckColumn == column && cursor.blockFirstRow <= row && row <= cursor.blockLastRow) {
        const bool on = grid()->table().check(row, column);
        const int32_t last = std::min(cursor.blockLastRow, grid()->table().rows() - 1);
        const model::TableModel::Batch batch(view().columnLayout().tableModel()); // the grid follows once
        model::CellRollback cells(view().columnLayout().tableModel());
        // The clicked box was flipped before this: it goes back too if the block cannot follow.
        cells.keepCheck(row, column, !on);
        for (int32_t r = std::max(0, cursor.blockFirstRow); r <= last; ++r)
            cells.setCheck(r, column, on);
    }
    cursor.dropCheckColumn();
}

bool MultiLineWindow::highlightedBlockCorners(int &row1, int &column1, int &row2, int &column2) const
{
    const WindowCursor &cursor = editSession().cursor();
    // The frame surrounds the block itself, never the striped rows around it.
    if (!cursor.blockShown) {
        row1 = column1 = 0;
        row2 = column2 = -1;
        return true;
    }
    row1 = cursor.blockFirstRow;
    column1 = cursor.blockFirstColumn;
    row2 = cursor.blockLastRow;
    column2 = cursor.blockLastColumn;
    return true;
}

void MultiLineWindow::onGridMouseMove(int32_t x, int32_t y)
{
    EditSession::Selection &selection = editSession().selection();
    // The cell under the pointer, counted from 1 (0 outside the cells).
    const int64_t cx = int64_t(x) + view().scrollPositionX();
    const int64_t cy = int64_t(y) + view().scrollPosition();
    selection.pointerColumn = 0;
    for (int c = 0; c < grid()->cells().columnCount(); ++c) {
        const int64_t left = grid()->geometry().columnLeft(c);
        if (cx >= left && cx < left + grid()->geometry().columnWidth(c)) {
            selection.pointerColumn = c + 1;
            break;
        }
    }
    selection.pointerRow = 0;
    if (cy >= 0 && cy < grid()->geometry().totalHeight() && grid()->table().rows() > 0) {
        int lo = 0, hi = grid()->table().rows() - 1;
        while (lo < hi) {
            const int mid = (lo + hi + 1) / 2;
            if (grid()->geometry().rowTop(mid) <= cy)
                lo = mid;
            else
                hi = mid - 1;
        }
        selection.pointerRow = lo + 1;
    }
    // The status line names the cell under the pointer, and the pointer is an arrow except
    // over a link with Option held (the grid turns it into the row-edge shape on an edge).
    if (selection.pointerColumn == 0 || selection.pointerRow == 0) {
        statusLine().showPointerOnNoCell();
        grid()->setCursor(Qt::ArrowCursor);
        return;
    }
    statusLine().showPointerCell(selection.pointerColumn, selection.pointerRow);
    const bool link = view().columnLayout().looks().isLinkColumn(selection.pointerColumn - 1) && !grid()->cells().cellView(selection.pointerRow - 1, selection.pointerColumn - 1).isEmpty() && fw::KeyState::held(Qt::AltModifier);
    grid()->setCursor(link ? grid::linkCursor() : QCursor(Qt::ArrowCursor));
}

bool MultiLineWindow::onGridMouseDown(int32_t x, int32_t y)
{
    EditSession::Selection &selection = editSession().selection();
    if (!gridContextPress_)
        return false;
    gridContextPress_ = false;
    onGridMouseMove(x, y);
    selection.clickedColumn = selection.pointerColumn - 1;
    selection.clickedRow = selection.pointerRow - 1;
    if (selection.clickedRow < 0 || selection.clickedColumn < 0 || selection.clickedColumn >= tableColumns())
        return false;
    commandHost().runContextMenu(commandtable::cellMenu(view().columnLayout().looks().isLinkColumn(selection.clickedColumn)));
    // A menu shown on the press may take the button's release itself; then no release of this
    // click will come to be absorbed, and the user's next click must not be lost instead.
    if (fw::PopupMenuTookRelease())
        selection.rowOrColumnChosen = false;
    return true;
}

// ---- placing the cell editor --------------------------------------------------------------------

int32_t MultiLineWindow::editorAlignmentFor(int32_t column) const
{
    if (column < 0 || column >= view().columnLayout().looks().align.size())
        return 0;
    switch (view().columnLayout().looks().align[column]) {
    case model::CellAlign::Left: return 1;
    case model::CellAlign::Centre: return 2;
    case model::CellAlign::Right:
    case model::CellAlign::DecimalPoint: return 3;
    }
    return 0;
}

namespace {

void setEditorAlignment(QPlainTextEdit *e, int32_t code)
{
    Qt::Alignment a = Qt::AlignLeft;
    if (code == 2)
        a = Qt::AlignHCenter;
    else if (code == 3)
        a = Qt::AlignRight;
    QTextOption o = e->document()->defaultTextOption();
    if (o.alignment() == a)
        return;
    o.setAlignment(a);
    e->document()->setDefaultTextOption(o);
}

} // namespace

void MultiLineWindow::placeEditorOnClick(int32_t row, int32_t column, int32_t x, int32_t y)
{
    setEditorAlignment(cellEditField, editorAlignmentFor(column));
    // The caret goes between the characters the click fell between, as the cell showed its
    // text: a decimal-point column stands its text elsewhere than the right-aligned editor.
    view().placeEditorCaret(grid()->characterAt(row, column, x, y));
}

// ---- keys of the cell editor --------------------------------------------------------------------

bool MultiLineWindow::runCellKey(const QString &control, const QString &text, int32_t code)
{
    WindowCursor &cursor = editSession().cursor();
    (void)control;
    (void)text;
    if (code == -2)
        code = CheckKeyDown::gGetKeyCode();
    if (code == 36)
        return false; // Return always breaks the line
    const int32_t curRow = cursor.editRow;
    const int32_t curCol = cursor.editColumn;
    int command = -1;
    for (int i = 0; i <= 7; ++i)
        if (appSettings().keyCodes[size_t(i)] == code)
            command = i;
    if (command < 0 || code < 0)
        return false;
    const int32_t rows = grid()->table().rows();
    const int32_t cols = tableColumns();
    auto finish = [&] {
        // The cell the editor goes to is brought into view: typing never goes into a cell out
        // of sight.
        editSession().gridRevealCell(cursor.editRow, cursor.editColumn);
        editSession().gridEditCell(cursor.editRow, cursor.editColumn); // fits the places of the cell left
        if (cursor.editColumn >= 0 && cursor.editColumn < cols)
            setEditorAlignment(cellEditField, editorAlignmentFor(cursor.editColumn));
        hscrollbar->setValue(view().scrollPositionX());
        header()->drawHeadings();
    };
    const auto goTo = [&](int32_t row, int32_t column) {
        cursor.moveEditor(row, column);
        finish();
        return true;
    };
    switch (command) {
    case 0: return goTo(0, 0);
    case 1: return goTo(0, cols - 1);
    case 2: return goTo(rows - 1, 0);
    case 3: return goTo(rows - 1, cols - 1);
    case 4:
    case 5: {
        const int32_t target = curRow + (command == 4 ? -1 : 1);
        if (target >= 0 && target <= rows - 1) {
            cursor.moveEditor(target, curCol);
            editSession().gridRevealCell(cursor.editRow, cursor.editColumn);
            editSession().gridEditCell(cursor.editRow, cursor.editColumn); // fits the places of the cell left
        }
        return true;
    }
    default: {
        const int32_t target = curCol + (command == 6 ? -1 : 1);
        if (target >= 0 && target <= cols - 1) {
            cursor.moveEditor(curRow, target);
            finish();
        }
        return true;
    }
    }
}

bool MultiLineWindow::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::KeyPress && (watched == cellEditField || watched == focusSink)) {
        auto *k = static_cast<QKeyEvent *>(e);
        const int32_t code = fw::keyComboCode(k);
        const QString name = watched == cellEditField ? QStringLiteral("cellEditField")
                                                      : QStringLiteral("focusSink");
        if (code >= 0 && runCellKey(name, k->text(), code))
            return true;
    }
    if (watched == cellEditField && e->type() == QEvent::MouseButtonPress) {
        // A contextual click on the open editor is a contextual click on its cell: the cell
        // menu, not the edit field's own.
        auto *m = static_cast<QMouseEvent *>(e);
        if (m->button() == Qt::RightButton ||
            (m->button() == Qt::LeftButton && (m->modifiers() & Qt::ControlModifier))) {
            const QPoint at = grid()->mapFromGlobal(cellEditField->mapToGlobal(m->position().toPoint()));
            gridContextPress_ = true;
            onGridMouseDown(at.x(), at.y());
            gridContextPress_ = false;
            // The release goes to the editor, never to the grid: nothing waits to absorb it.
            editSession().selection().rowOrColumnChosen = false;
            return true;
        }
    }
    if (watched == grid() && e->type() == QEvent::MouseButtonPress) {
        auto *m = static_cast<QMouseEvent *>(e);
        gridContextPress_ = m->button() == Qt::RightButton ||
                            (m->button() == Qt::LeftButton && (m->modifiers() & Qt::ControlModifier));
    }
    return DocumentWindow::eventFilter(watched, e);
}

// ---- the context menu ---------------------------------------------------------------------------

// ---- the column-move marker ---------------------------------------------------------------------

// ---- links --------------------------------------------------------------------------------------

std::function<void(const QUrl &)> &MultiLineWindow::linkOpener()
{
    static std::function<void(const QUrl &)> opener = [](const QUrl &url) {
        QDesktopServices::openUrl(url);
    };
    return opener;
}

void MultiLineWindow::openCellLink(int32_t row, int32_t column)
{
    if (row < 0 || column < 0 || row >= grid()->table().rows() || column >= grid()->cells().columnCount())
        return;
    const QUrl url = MultiLink::urlForCell(grid()->cells().cellText(row, column));
    if (url.isValid() && !url.isEmpty() && linkOpener())
        linkOpener()(url);
}
