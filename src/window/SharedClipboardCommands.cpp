// The Edit menu's Copy, Cut, Clear and Paste of both window kinds: on the highlighted block of
// cells, or on the text of the cell editor when no block is highlighted. Blocks travel in the
// desktop's spreadsheet form (SharedClipboard.h). The cells are written through the table; the
// grid says how its cell editor copies, cuts, empties and takes a text (editorClip) and how an
// editor open on a written cell comes to show the cell's text (editorShowsCell).
#include "window/DocumentWindow.h"

#include "common/CautionDialog.h"
#include "document/editing/SharedClipboard.h"
#include "fw/KeyMap.h"
#include "grid/ColumnLayout.h"
#include "grid/PastedText.h"
#include "model/CellRollback.h"

#include <algorithm>
#include <vector>

int32_t DocumentWindow::tableColumns() const
{
    return documentHasColumns() ? gridColumnCount() : 0;
}

int32_t DocumentWindow::pasteRow() const
{
    const WindowCursor &cursor = editSession().cursor();
    // The paste goes where the editor stands: the keys move it without moving the current cell.
    return cursor.editRow >= 0 ? cursor.editRow : cursor.currentRow;
}

int32_t DocumentWindow::pasteColumn() const
{
    const WindowCursor &cursor = editSession().cursor();
    return cursor.editRow >= 0 ? cursor.editColumn : cursor.currentColumn;
}

void DocumentWindow::copyBlock(bool cut)
{
    const WindowCursor &cursor = editSession().cursor();
    const ColumnLayout *cells = columns();
    // The clipboard has the texts before a cut empties their cells: memory running out on the
    // way leaves the cells whole.
    clipblock::put(clipblock::build(cursor.blockFirstRow, cursor.blockFirstColumn, cursor.blockLastRow, cursor.blockLastColumn, gridRowCount(),
                                    tableColumns(), [cells](int r, int c) { return cells->grid().shownCellText(r, c); }));
    if (cut)
        emptyBlock();
}

void DocumentWindow::emptyBlock()
{
    const WindowCursor &cursor = editSession().cursor();
    writeCells(std::max(cursor.blockFirstRow, 0), std::max(cursor.blockFirstColumn, 0),
               std::min(cursor.blockLastRow, gridRowCount() - 1), std::min(cursor.blockLastColumn, tableColumns() - 1),
               [](int32_t, int32_t, QString &text) {
                   text.clear();
                   return true;
               });
}

void DocumentWindow::writeCells(int32_t r0, int32_t c0, int32_t r1, int32_t c1,
                                const std::function<bool(int32_t, int32_t, QString &)> &textAt)
{
    const WindowCursor &cursor = editSession().cursor();
    model::TableModel &table = columns()->tableModel();
    // The editor's cell in the block holds what the editor shows before anything is written,
    // so that only the table is written and put back; the editor then shows what its cell holds.
    const int32_t er = cursor.editRow, ec = cursor.editColumn;
    const bool editorHere = editSession().editorOpen() && r0 <= er && er <= r1 && c0 <= ec && ec <= c1;
    if (editorHere)
        storeEditor();
    try {
        const model::TableModel::Batch batch(table); // the grid follows once
        // When memory runs out part way, the cells written so far (and the one that failed) get
        // their texts back, last first, before the failure goes on to the command's end: the
        // document is as it was. An empty cell that stays empty is not written.
        model::CellRollback cells(table);
        QString text;
        for (int32_t r = r0; r <= r1; ++r)
            for (int32_t c = c0; c <= c1; ++c)
                if (textAt(r, c, text))
                    cells.setText(r, c, text);
    } catch (...) {
        try {
            if (editorHere)
                view().editorShowsCell(er, ec);
        } catch (...) {
        }
        throw;
    }
    if (editorHere)
        view().editorShowsCell(er, ec);
}

void DocumentWindow::clipCommand(EditorClip op)
{
    if (editSession().cursor().blockShown) {
        if (op == EditorClip::Clear) {
            emptyBlock();
        } else {
            copyBlock(op == EditorClip::Cut);
        }
    } else {
        view().editorClip(op, QString());
    }
    // The block stays highlighted. The cells written changed the document through the table, a
    // text taken from the editor as typing does.
}

void DocumentWindow::editCopy()
{
    clipCommand(EditorClip::Copy);
}

void DocumentWindow::editCut()
{
    clipCommand(EditorClip::Cut);
}

void DocumentWindow::editClear()
{
    clipCommand(EditorClip::Clear);
}

menus::Result DocumentWindow::editPaste()
{
    return editPasteAs(fw::KeyState::held(Qt::AltModifier));
}

menus::Result DocumentWindow::editPasteAs(bool option)
{
    if (!editSession().editorOpen()) {
        Globals::gShowCaution(this, QStringLiteral("ペースト先のセルを選択して下さい。"),
                              QStringLiteral("セルが選択されていないと、ペーストは行われません。"));
        return menus::Result::Refused;
    }
    QString text;
    const clipblock::Mode mode = clipblock::mode(&text);
    if (mode == clipblock::Mode::None)
        return menus::Result::Refused;
    if (mode == clipblock::Mode::Plain && !option) {
        // Whatever program it came from and however it ends its lines, the first line.
        // A change of the editor's text, as typing is.
        view().editorClip(EditorClip::Insert, clipblock::firstLine(text));
        return menus::Result::Done;
    }
    // A block, ours or (with Option) any text: as many rows and fields as the text holds,
    // bounded by the table; a cell the text has no field for keeps its contents. The corner's
    // value goes to the cell the editor stands on, through the editor.
    const int32_t r0 = pasteRow(), c0 = pasteColumn();
    const int32_t rows = gridRowCount(), cols = tableColumns();
    // The text is read once: looking each line up afresh would cost the whole text per row.
    const QList<QStringList> block = clipblock::parse(text);
    if (r0 >= 0 && c0 >= 0 && !block.isEmpty()) {
        qsizetype widest = 0;
        for (const QStringList &fields : block)
            widest = std::max(widest, fields.size());
        const int32_t r1 = int32_t(std::min<qsizetype>(r0 + block.size(), rows) - 1);
        const int32_t c1 = int32_t(std::min<qsizetype>(c0 + widest, cols) - 1);
        // A quoted field may hold TABs and line breaks, which a single-line cell does not.
        const bool lines = kind() == KindMulti;
        writeCells(r0, c0, r1, c1, [&](int32_t r, int32_t c, QString &text) {
            const QStringList &fields = block[r - r0];
            if (c - c0 >= fields.size())
                return false;
            text = lines ? fields[c - c0] : grid::oneLineText(fields[c - c0]);
            return true;
        });
    }
    return menus::Result::Done;
}

int32_t DocumentWindow::pasteLastRow(const QString &text) const
{
    return pasteRow() + clipblock::lineCount(text) - 1;
}

int32_t DocumentWindow::pasteLastColumn(const QString &line) const
{
    return pasteColumn() + clipblock::fieldCount(line) - 1;
}
