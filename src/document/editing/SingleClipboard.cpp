// The Edit menu's Copy, Cut, Clear and Paste of the single-line window: on the highlighted block
// of cells, or on the text of the cell editor when no block is highlighted. Blocks travel in the
// desktop's spreadsheet form (SharedClipboard.h).
#include "document/window/ListWin.h"

#include "common/Globals.h"
#include "document/editing/SharedClipboard.h"
#include "fw/KeyMap.h"

#include <QLineEdit>

QString ListWin::liveCellText(int row, int column) const
{
    // The cell under the editor holds what was there when the edit began; the editor has what
    // the user sees.
    const ListBoxEx *g = grid();
    if (g->editorOpen() && row == g->editRow() && column == g->editColumn())
        return g->ActiveCell()->text();
    return g->Cell(row, column);
}

void ListWin::writeCell(int row, int column, const QString &text)
{
    ListBoxEx *g = grid();
    if (g->editorOpen() && row == g->editRow() && column == g->editColumn())
        g->setCell(row, column, text); // keeps the editor showing the cell
    else
        g->putText(row, column, text);
}

int ListWin::tableColumns() const
{
    return headerHasColumns() ? grid()->ColumnCount() : 0;
}

bool ListWin::EditMenuClear()
{
    ListBoxEx *g = grid();
    if (pHighLight) {
        for (int r = std::max(pHighStRow, 0), r1 = std::min(pHighEdRow, g->ListCount() - 1); r <= r1; ++r)
            for (int c = std::max(pHighStCol, 0), c1 = std::min(pHighEdCol, tableColumns() - 1); c <= c1; ++c)
                writeCell(r, c, QString());
        pHighH = pHighEdRow - pHighStRow;
        pHighW = pHighEdCol - pHighStCol;
        g->Refresh();
    } else {
        if (g->editorOpen())
            g->ActiveCell()->setText(QString());
        pHighH = pHighW = 0;
    }
    wChanged(true);
    return true;
}

void ListWin::copyBlock(bool cut)
{
    const QString text = clipblock::build(
        pHighStRow, pHighStCol, pHighEdRow, pHighEdCol, grid()->ListCount(), tableColumns(),
        [this, cut](int r, int c) {
            QString t = liveCellText(r, c);
            if (cut)
                writeCell(r, c, QString());
            return t;
        });
    clipblock::put(text);
    pHighH = pHighEdRow - pHighStRow;
    pHighW = pHighEdCol - pHighStCol;
}

bool ListWin::EditMenuCopy()
{
    if (pHighLight) {
        copyBlock(false);
    } else {
        if (grid()->editorOpen())
            grid()->ActiveCell()->copy();
        pHighH = pHighW = 0;
    }
    return true;
}

bool ListWin::EditMenuCut()
{
    if (pHighLight) {
        copyBlock(true);
        grid()->Refresh();
    } else {
        if (grid()->editorOpen()) {
            QLineEdit *ed = grid()->ActiveCell();
            ed->copy();
            if (ed->hasSelectedText())
                ed->del();
        }
        pHighH = pHighW = 0;
    }
    wChanged(true);
    return true;
}

int32_t ListWin::EditMenuPasteRow(const QString &text) const
{
    return pasteRow() + clipblock::lineCount(text) - 1;
}

int32_t ListWin::EditMenuPasteCol(const QString &line) const
{
    return pasteColumn() + clipblock::fieldCount(line) - 1;
}

int32_t ListWin::pasteRow() const
{
    // The paste goes where the editor stands: the keys move it without moving the current cell.
    return pPosCellRow >= 0 ? pPosCellRow : pPosRow;
}

int32_t ListWin::pasteColumn() const
{
    return pPosCellRow >= 0 ? pPosCellCol : pPosCol;
}

bool ListWin::EditMenuPaste()
{
    if (!pEditCell) {
        Globals::gCautionDlg1(this, QStringLiteral("ペースト先のセルを選択して下さい。"),
                              QStringLiteral("セルが選択されていないと、ペーストは行われません。"));
        return true;
    }
    QString text;
    clipblock::Mode mode = clipblock::mode(&text);
    if (mode == clipblock::Mode::None)
        return true;
    const bool option = fw::KeyState::instance().modifiers() & Qt::AltModifier;
    ListBoxEx *g = grid();
    if (mode == clipblock::Mode::Plain && !option) {
        if (g->editorOpen())
            g->ActiveCell()->insert(text.section(QLatin1Char('\r'), 0, 0));
        pHighH = pHighW = 0;
        wChanged(true);
        ListBox1Refresh(0, 0, 0, 0);
        return true;
    }
    // A block, ours or (with Option) any text: as many rows and fields as the text holds,
    // bounded by the table; a cell the text has no field for keeps its contents.
    const int row0 = pasteRow(), col0 = pasteColumn();
    const int rows = g->ListCount(), cols = tableColumns();
    const QList<QStringList> block = clipblock::parse(text);
    const int lastRow = row0 + int(block.size()) - 1;
    for (int r = std::max(row0, 0); r <= lastRow && r < rows; ++r) {
        const QStringList &fields = block[r - row0];
        const int lastCol = col0 + int(fields.size()) - 1;
        for (int c = std::max(col0, 0); c <= lastCol && c < cols; ++c)
            writeCell(r, c, fields[c - col0]);
    }
    wChanged(true);
    ListBox1Refresh(row0, col0, lastRow, cols - 1);
    return true;
}
