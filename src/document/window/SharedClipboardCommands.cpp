// The Edit menu's Copy, Cut, Clear and Paste of both window kinds: on the highlighted block of
// cells, or on the text of the cell editor when no block is highlighted. Blocks travel in the
// desktop's spreadsheet form (SharedClipboard.h). The cells are reached through the column layer;
// each kind says how its own cell editor copies, cuts, empties and takes a text (editorClip) and
// how a written cell reaches an editor open on it (writeCellText).
#include "document/window/ListWinBase.h"

#include "common/Globals.h"
#include "document/editing/SharedClipboard.h"
#include "fw/KeyMap.h"
#include "grid/ColumnModel.h"

#include <algorithm>

int32_t ListWinBase::tableColumns() const
{
    return headerHasColumns() ? gridColumnCount() : 0;
}

int32_t ListWinBase::pasteRow() const
{
    // The paste goes where the editor stands: the keys move it without moving the current cell.
    return cellEditor.pPosCellRow >= 0 ? cellEditor.pPosCellRow : selection.pPosRow;
}

int32_t ListWinBase::pasteColumn() const
{
    return cellEditor.pPosCellRow >= 0 ? cellEditor.pPosCellCol : selection.pPosCol;
}

void ListWinBase::copyBlock(bool cut)
{
    // A cut empties each cell right after its text is read.
    const ColumnModel *cells = columns();
    const model::TableModel::Batch batch(columns()->tableModel()); // the grid follows once
    clipblock::put(clipblock::build(selection.pHighStRow, selection.pHighStCol, selection.pHighEdRow, selection.pHighEdCol, gridRowCount(),
                                    tableColumns(), [this, cells, cut](int r, int c) {
                                        QString text = cells->cmText(r, c);
                                        if (cut)
                                            writeCellText(r, c, QString());
                                        return text;
                                    }));
}

void ListWinBase::clipCommand(EditorClip op)
{
    if (selection.pHighLight) {
        if (op == EditorClip::Clear) {
            const model::TableModel::Batch batch(columns()->tableModel()); // the grid follows once
            const int32_t r1 = std::min(selection.pHighEdRow, gridRowCount() - 1);
            const int32_t c1 = std::min(selection.pHighEdCol, tableColumns() - 1);
            for (int32_t r = std::max(selection.pHighStRow, 0); r <= r1; ++r)
                for (int32_t c = std::max(selection.pHighStCol, 0); c <= c1; ++c)
                    writeCellText(r, c, QString());
        } else {
            copyBlock(op == EditorClip::Cut);
        }
        // The extent of the block this window last copied, cut or cleared.
        selection.pHighH = selection.pHighEdRow - selection.pHighStRow;
        selection.pHighW = selection.pHighEdCol - selection.pHighStCol;
    } else {
        editorClip(op);
        selection.pHighH = selection.pHighW = 0;
    }
    // The block stays highlighted; Copy leaves the document as it is.
    if (op != EditorClip::Copy)
        wChanged(true);
}

bool ListWinBase::EditMenuCopy()
{
    clipCommand(EditorClip::Copy);
    return true;
}

bool ListWinBase::EditMenuCut()
{
    clipCommand(EditorClip::Cut);
    return true;
}

bool ListWinBase::EditMenuClear()
{
    clipCommand(EditorClip::Clear);
    return true;
}

bool ListWinBase::EditMenuPaste()
{
    return EditMenuPasteAs(fw::KeyState::held(Qt::AltModifier));
}

bool ListWinBase::EditMenuPasteAs(bool option)
{
    if (!cellEditor.pEditCell) {
        Globals::gCautionDlg1(this, QStringLiteral("ペースト先のセルを選択して下さい。"),
                              QStringLiteral("セルが選択されていないと、ペーストは行われません。"));
        return true;
    }
    QString text;
    const clipblock::Mode mode = clipblock::mode(&text);
    if (mode == clipblock::Mode::None)
        return true;
    if (mode == clipblock::Mode::Plain && !option) {
        // Whatever program it came from and however it ends its lines, the first line.
        editorClip(EditorClip::Insert, clipblock::firstLine(text));
        selection.pHighH = selection.pHighW = 0;
        wChanged(true);
        return true;
    }
    // A block, ours or (with Option) any text: as many rows and fields as the text holds,
    // bounded by the table; a cell the text has no field for keeps its contents. The corner's
    // value goes to the cell the editor stands on, through the editor.
    const int32_t r0 = pasteRow(), c0 = pasteColumn();
    const int32_t rows = gridRowCount(), cols = tableColumns();
    // The text is read once: looking each line up afresh would cost the whole text per row.
    const QList<QStringList> block = clipblock::parse(text);
    if (r0 >= 0 && c0 >= 0) {
        const model::TableModel::Batch batch(columns()->tableModel()); // the grid follows once
        for (qsizetype k = 0; k < block.size() && r0 + k < rows; ++k) {
            const int32_t r = r0 + int32_t(k);
            const QStringList &fields = block[k];
            for (qsizetype j = 0; j < fields.size() && c0 + j < cols; ++j) {
                const int32_t c = c0 + int32_t(j);
                writeCellText(r, c, fields[j]);
            }
        }
    }
    wChanged(true);
    return true;
}

int32_t ListWinBase::EditMenuPasteRow(const QString &text) const
{
    return pasteRow() + clipblock::lineCount(text) - 1;
}

int32_t ListWinBase::EditMenuPasteCol(const QString &line) const
{
    return pasteColumn() + clipblock::fieldCount(line) - 1;
}
