// What the single-line window does with its cells: clicks, check boxes, the status line under
// the pointer, the placard click, the highlighted block and its painting, links, the in-place
// editor's alignment and caret, decimal-point columns, and the cell-movement keys.
#include "window/SingleLineWindow.h"

#include "window/CommandTable.h"

#include "commands/ColumnCommands.h"
#include "common/CheckKeyDown.h"
#include "common/CautionDialog.h"
#include "common/SettingsInUse.h"
#include "document/editing/MultiLink.h"
#include "fw/KeyMap.h"
#include "grid/GridPictures.h"
#include "model/CellRollback.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScrollBar>

model::ColumnKind SingleLineWindow::cellKind(int32_t column) const
{
    return grid()->columnLayout().looks().kindOf(column);
}

// ---- status line and pointer --------------------------------------------------------------

void SingleLineWindow::onGridMouseMove(int32_t x, int32_t y)
{
    EditSession::Selection &selection = editSession().selection();
    SingleLineGridWidget *g = grid();
    if (!documentHasColumns() || g->geometry().columnCount() < 1)
        return;
    const int rh = std::max(1, g->defaultRowHeight());
    int32_t row = int32_t((double(y) + double(g->scrollPosition()) * rh) / rh) + 1;
    int32_t col = -1;
    const bool outside = y < 0 || row > g->cells().rowCount() || x > g->columnLayout().totalWidth();
    if (outside) {
        row = col = -1;
        g->viewport()->setCursor(Qt::ArrowCursor);
    } else {
        const int target = x + (hscrollbar ? hscrollbar->value() : 0);
        const int n = std::min<int>(g->geometry().columnCount(), int(g->columnLayout().looks().width.size()));
        int right = 0;
        col = n;
        for (int c = 0; c < n; ++c) {
            right += g->columnLayout().looks().width[c];
            if (right > target) {
                col = c + 1;
                break;
            }
        }
    }
    if (row != selection.pointerRow || col != selection.pointerColumn) {
        if (outside) {
            statusLine().showPointerOnNoCell();
        } else {
            statusLine().showPointerCell(col, row);
            const bool hand = cellKind(col - 1) == model::ColumnKind::Link && !g->shownCellText(row - 1, col - 1).isEmpty() &&
                              fw::KeyState::held(Qt::AltModifier);
            g->viewport()->setCursor(hand ? grid::linkCursor() : QCursor(Qt::ArrowCursor));
        }
    }
    selection.pointerColumn = col;
    selection.pointerRow = row;
}

void SingleLineWindow::onGridMouseExit()
{
    EditSession::Selection &selection = editSession().selection();
    statusLine().showPointerOffGrid();
    selection.pointerColumn = selection.pointerRow = -1;
}

// ---- clicks -----------------------------------------------------------------------------------

bool SingleLineWindow::onCellClick(int32_t row, int32_t column, int32_t x, int32_t y)
{
    WindowCursor &cursor = editSession().cursor();
    EditSession::Selection &selection = editSession().selection();
    SingleLineGridWidget *g = grid();
    if (selection.rowOrColumnChosen) {
        selection.rowOrColumnChosen = false;
        return true;
    }
    if (column >= g->geometry().columnCount() || !documentHasColumns())
        return true;
    selection.clickedRow = row;
    selection.clickedColumn = column;
    const model::ColumnKind kind = cellKind(column);
    // A Shift-click needs a current cell to span from; without one it is a plain click.
    if (fw::KeyState::held(Qt::ShiftModifier) && cursor.currentRow >= 0 && cursor.currentColumn >= 0) {
        cursor.showBlock();
        editSession().setHighlightedBlock(cursor.currentRow, cursor.currentColumn, row, column);
    } else {
        if (cursor.blockShown) {
            cursor.clickHidesBlock();
            repaintGridView();
        }
        const bool option = fw::KeyState::held(Qt::AltModifier);
        if (kind == model::ColumnKind::Text || (kind == model::ColumnKind::Link && !option)) {
            selection.onCheckBox = false;
            g->editCell(row, column);
            placeEditorOnClick(row, column, x, y);
            cursor.dropCheckColumn();
        } else if (kind == model::ColumnKind::CheckBox) {
            // The current check box shows highlighted.
            selection.onCheckBox = true;
            repaintGridView();
        } else if (kind == model::ColumnKind::Link) {
            selection.onCheckBox = false;
            cursor.dropCheckColumn();
            openCellLink(row, column);
        }
        hscrollbar->setValue(g->scrollPositionX());
        headerDrawCanvas();
        cursor.clickCell(row, column);
    }
    g->setListIndex(-1);
    return kind != model::ColumnKind::CheckBox;
}

void SingleLineWindow::onCheckBoxClicked(int32_t row, int32_t column)
{
    WindowCursor &cursor = editSession().cursor();
    // The list box drew the toggled box itself; the block's marks go through the table.
    SingleLineGridWidget *g = grid();
    if (cursor.blockShown && cursor.blockCheckColumn == column && cursor.blockFirstRow <= row && row <= cursor.blockLastRow) {
        const bool state = g->cells().cellCheck(row, column);
        const model::TableModel::Batch batch(g->columnLayout().tableModel()); // the grid follows once
        model::CellRollback cells(g->columnLayout().tableModel());
        // The clicked box was flipped before this: it goes back too if the block cannot follow.
        cells.keepCheck(row, column, !state);
        for (int r = std::max(cursor.blockFirstRow, 0), last = std::min(cursor.blockLastRow, g->cells().rowCount() - 1); r <= last; ++r)
            cells.setCheck(r, column, state);
    }
    cursor.dropCheckColumn();
}

void SingleLineWindow::onGridRowSelected()
{
    // The list box never keeps a row selected of its own accord; a row chosen with "行を選択"
    // stays chosen (for "一行削除" and "一行挿入") until the next click that is not swallowed.
    if (!grid()->choosingRow())
        grid()->setListIndex(-1);
}

// ---- the cell context menu ------------------------------------------------------------------

bool SingleLineWindow::onGridMouseDown(int32_t x, int32_t y)
{
    // The cell menu belongs to the cell being edited, and acts on the cell last clicked.
    SingleLineGridWidget *g = grid();
    if (g->mouse().isContextualClick() && editSession().editorOpen()) {
        // The press that opened the menu goes on to a cell click, which the row or column
        // selection swallows. A press on the open editor, or off the cells, reaches no cell
        // click: the selection would swallow the person's next click instead, and the keys
        // typed after it would go nowhere, or into the selected row.
        int row = -1, column = -1;
        const QLineEdit *ed = g->activeCell();
        const bool onEditor = g->editorOpen() && ed->isVisible() && ed->geometry().contains(x, y);
        const bool reachesCellClick = !onEditor && g->geometry().cellAt(QPoint(x, y), row, column);
        // Every cell's menu offers to open a link.
        commandHost().runContextMenu(commandtable::cellMenu(true));
        if (!reachesCellClick)
            editSession().selection().rowOrColumnChosen = false;
    }
    return false;
}

// ---- the highlighted block ----------------------------------------------------------------

bool SingleLineWindow::highlighted(int32_t row, int32_t column) const
{
    const WindowCursor &cursor = editSession().cursor();
    if (cursor.blockShown)
        return cursor.blockFirstRow <= row && row <= cursor.blockLastRow && cursor.blockFirstColumn <= column && column <= cursor.blockLastColumn;
    return editSession().selection().onCheckBox && row == cursor.editRow && column == cursor.editColumn;
}

// ---- links ------------------------------------------------------------------------------------

// A cell's text as the person sees it: the cell under the editor holds what was there when the
// edit began; the editor has what the user sees.
QString SingleLineWindow::liveCellText(int row, int column) const
{
    const SingleLineGridWidget *g = grid();
    if (g->editorOpen() && row == g->editRow() && column == g->editColumn())
        return g->edit().text();
    return g->cells().cellText(row, column);
}

void SingleLineWindow::openCellLink(int32_t row, int32_t column)
{
    const QUrl url = MultiLink::urlForCell(liveCellText(row, column));
    if (url.isEmpty())
        return;
    QDesktopServices::openUrl(url);
}

// ---- the cell editor ------------------------------------------------------------------------

int32_t SingleLineWindow::editorAlignmentFor(int32_t column)
{
    if (column < 0 || column >= grid()->columnLayout().looks().align.size())
        return 0;
    switch (grid()->columnLayout().looks().align[column]) {
    case model::CellAlign::Left: return 1;
    case model::CellAlign::Centre: return 2;
    case model::CellAlign::Right:
    case model::CellAlign::DecimalPoint: return 3;
    }
    return 0;
}

void SingleLineWindow::applyEditorAlign(int32_t code)
{
    Qt::Alignment a = Qt::AlignLeft;
    if (code == 2)
        a = Qt::AlignHCenter;
    else if (code == 3)
        a = Qt::AlignRight;
    grid()->activeCell()->setAlignment(a | Qt::AlignVCenter);
}

void SingleLineWindow::placeEditorOnClick(int32_t row, int32_t column, int32_t x, int32_t /*y*/)
{
    SingleLineGridWidget *g = grid();
    if (!g->editorOpen() || g->editRow() != row || g->editColumn() != column)
        return;
    applyEditorAlign(editorAlignmentFor(column));
    // The caret goes between the characters the click fell between, as the cell showed its text
    // when it was clicked: the editor has not laid out the new text yet, and a text wider than
    // the column or in a decimal-point column stands elsewhere in the editor than in the cell.
    g->placeEditorCaret(g->painter().characterAt(row, column, x));
}

void SingleLineWindow::onCellTextChange(int32_t, int32_t)
{
    showModifiedMark();
}

void SingleLineWindow::onCellLostFocus(int32_t row, int32_t column)
{
    if (cellKind(column) != model::ColumnKind::CheckBox)
        grid()->closeEditorOn(row, column);
    decimalPlaces().fitNoted();
}

// ---- cell-movement keys ------------------------------------------------------------------------

int SingleLineWindow::moveCommandFor(int32_t code) const
{
    int command = -1;
    for (int i = 0; i <= 7; ++i)
        if (appSettings().keyCodes[size_t(i)] == code)
            command = i;
    return command;
}

void SingleLineWindow::moveEditorTo(int command, int32_t row, int32_t column, bool align)
{
    SingleLineGridWidget *g = grid();
    editSession().cursor().moveEditor(row, column);
    // The cell the editor goes to is brought into view: typing never goes into a cell out of sight.
    editSession().gridRevealCell(row, column);
    // Moving the editor ends the edit of the cell it leaves and opens it on the next one, the
    // caret after its text, as an edit field reached with the keyboard puts it: what is typed
    // next adds to the text instead of going in before it.
    g->editCell(row, column);
    if (g->editorOpen())
        editSession().edit().setCaret(editSession().edit().size());
    if (command <= 3 || command >= 6) {
        if (align && g->editorOpen())
            applyEditorAlign(editorAlignmentFor(column));
        hscrollbar->setValue(g->scrollPositionX());
        headerDrawCanvas();
    }
}

bool SingleLineWindow::runMoveCommand(int command, int32_t startRow, int32_t startCol, bool align)
{
    SingleLineGridWidget *g = grid();
    const int32_t lastRow = g->cells().rowCount() - 1;
    const int32_t lastCol = documentHasColumns() ? g->geometry().columnCount() - 1 : -1;
    int32_t row = startRow, col = startCol;
    switch (command) {
    case 0: row = 0; col = 0; break;
    case 1: row = 0; col = lastCol; break;
    case 2: row = lastRow; col = 0; break;
    case 3: row = lastRow; col = lastCol; break;
    case 4: row = startRow - 1; break;
    case 5: row = startRow + 1; break;
    case 6: col = startCol - 1; break;
    case 7: col = startCol + 1; break;
    default: return false;
    }
    // No editor is ever opened outside the table; a move that cannot be made still takes the key.
    if (row < 0 || col < 0 || row > lastRow || col > lastCol)
        return true;
    moveEditorTo(command, row, col, align);
    return true;
}

bool SingleLineWindow::onCellKeyDown(int32_t row, int32_t column, const QString &key)
{
    const int32_t code = CheckKeyDown::gGetKeyCode();
    if (code == fw::mackey::Return && (key.isEmpty() || key.at(0).unicode() != 13))
        return false;
    const int command = moveCommandFor(code);
    if (command < 0)
        return false;
    return runMoveCommand(command, row, column, true);
}

bool SingleLineWindow::onGridKeyDown(const QString &)
{
    const WindowCursor &cursor = editSession().cursor();
    const int32_t code = CheckKeyDown::gGetKeyCode();
    const int command = moveCommandFor(code);
    if (command >= 0) {
        const int32_t lastRow = grid()->cells().rowCount() - 1;
        const int32_t lastCol = grid()->geometry().columnCount() - 1;
        const bool can = command <= 3 || (command == 4 && cursor.editRow >= 1) ||
                         (command == 5 && cursor.editRow + 1 <= lastRow) ||
                         (command == 6 && cursor.editColumn >= 1) || (command == 7 && cursor.editColumn + 1 <= lastCol);
        if (can)
            return runMoveCommand(command, cursor.editRow, cursor.editColumn, false);
    }
    // Anything else goes nowhere: no cell is being edited. (A selected row is no cell the
    // person sees being edited; a key that opened one there would land unseen in its text.)
    return false;
}

bool SingleLineWindow::onFocusSinkKeyDown(const QString &key)
{
    return runCellKey(QStringLiteral("focusSink"), key);
}

bool SingleLineWindow::runCellKey(const QString &, const QString &)
{
    const WindowCursor &cursor = editSession().cursor();
    const int32_t code = CheckKeyDown::gGetKeyCode();
    if (code == fw::mackey::Return)
        return false;
    const int command = moveCommandFor(code);
    if (command < 0)
        return false;
    return runMoveCommand(command, cursor.editRow, cursor.editColumn, true);
}

// ---- painting ---------------------------------------------------------------------------------

bool SingleLineWindow::paintCellBackground(QPainter &g, int32_t row, int32_t column)
{
    if (row > grid()->cells().rowCount())
        return false;
    bool painted = false;
    QColor stripe;
    if (stripeColour(row, stripe)) {
        g.fillRect(g.clipBoundingRect(), stripe);
        painted = true;
    }
    if (highlighted(row, column)) {
        g.fillRect(g.clipBoundingRect(), QGuiApplication::palette().color(QPalette::Highlight));
        painted = true;
    }
    return painted;
}

bool SingleLineWindow::paintCellText(QPainter &g, int32_t, int32_t column, const QString &text, int32_t x, int32_t y)
{
    // The list box would draw in its own colour; the column's colour is the document's.
    g.setPen(columnTextColour(column));
    g.drawText(QPoint(x, y), text);
    return true;
}
