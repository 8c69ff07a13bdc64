// Copy, cut, clear and paste of the multi-line window: a highlighted block goes to the clipboard
// in the desktop's spreadsheet form (SharedClipboard.h) together with a private marker that says
// it is a block of cells; without a block the commands work on the cell editor.
#include "document/window/ListWinM.h"

#include "common/CheckKeyDown.h"
#include "common/Globals.h"
#include "document/editing/SharedClipboard.h"
#include "fw/KeyMap.h"

#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QStringList>

#include <algorithm>


namespace {

bool optionHeld()
{
    return (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) ||
           CheckKeyDown::gCheckKeyDown(fw::mackey::Option);
}

} // namespace

void ListWinM::emptyEditorInsideBlock()
{
    // A row or column chosen from the cell menu leaves the editor open, possibly over a cell of
    // the block. Its text would go back into that cell when it closes and undo the emptying.
    int32_t r0, c0, r1, c1;
    const int32_t row = grid()->editRow(), column = grid()->editColumn();
    if (clippedBlock(r0, c0, r1, c1) && r0 <= row && row <= r1 && c0 <= column && column <= c1)
        EditField1->clear();
}

bool ListWinM::EditMenuCopy()
{
    if (!pHighLight) {
        EditField1->copy();
        pHighH = pHighW = 0;
        return true;
    }
    int32_t r0, c0, r1, c1;
    const bool any = clippedBlock(r0, c0, r1, c1);
    c1 = std::min(c1, realColumnCount() - 1);
    auto *g = grid();
    clipblock::put(any && c0 <= c1 ? clipblock::build(r0, c0, r1, c1, g->ListCount, c1 + 1,
                                                      [g](int r, int c) { return g->Cell(r, c); })
                                   : QString());
    pHighH = pHighEdRow - pHighStRow;
    pHighW = pHighEdCol - pHighStCol;
    return true;
}

bool ListWinM::EditMenuCut()
{
    if (!pHighLight) {
        EditField1->copy();
        QTextCursor c = EditField1->textCursor();
        c.removeSelectedText();
        EditField1->setTextCursor(c);
        pHighH = pHighW = 0;
        wChanged(true);
        return true;
    }
    EditMenuCopy();
    int32_t r0, c0, r1, c1;
    if (clippedBlock(r0, c0, r1, c1)) {
        for (int32_t r = r0; r <= r1; ++r)
            for (int32_t c = c0; c <= c1; ++c)
                grid()->Cell(r, c).clear();
    }
    emptyEditorInsideBlock();
    ListBox1Refresh(pHighStRow, pHighStCol, pHighEdRow, pHighEdCol);
    wChanged(true);
    return true;
}

bool ListWinM::EditMenuClear()
{
    if (!pHighLight) {
        EditField1->clear();
        pHighH = pHighW = 0;
        wChanged(true);
        return true;
    }
    int32_t r0, c0, r1, c1;
    if (clippedBlock(r0, c0, r1, c1)) {
        for (int32_t r = r0; r <= r1; ++r)
            for (int32_t c = c0; c <= c1; ++c)
                grid()->Cell(r, c).clear();
    }
    emptyEditorInsideBlock();
    pHighH = pHighEdRow - pHighStRow;
    pHighW = pHighEdCol - pHighStCol;
    ListBox1Refresh(pHighStRow, pHighStCol, pHighEdRow, pHighEdCol);
    wChanged(true);
    return true;
}

bool ListWinM::EditMenuPaste()
{
    return EditMenuPasteAs(optionHeld());
}

bool ListWinM::EditMenuPasteAs(bool option)
{
    if (!pEditCell) {
        Globals::gCautionDlg1(this, QStringLiteral("ペースト先のセルを選択して下さい。"),
                              QStringLiteral("セルが選択されていないと、ペーストは行われません。"));
        return true;
    }
    QString text;
    const clipblock::Mode held = clipblock::mode(&text);
    if (held == clipblock::Mode::None)
        return true;
    int mode = held == clipblock::Mode::Block ? 2 : 1;
    if (option)
        mode = 3;
    if (mode == 1) {
        EditField1->insertPlainText(text.section(QLatin1Char('\r'), 0, 0));
        pHighH = pHighW = 0;
        wChanged(true);
        return true;
    }
    // A block, own or not, is as large as the text itself, bounded by the table: a cell for
    // which the text holds no field keeps what it had. It starts at the cell the editor stands
    // on, which also receives the corner's value.
    const int32_t r0 = pPosCellRow, c0 = pPosCellCol;
    const int32_t rows = grid()->ListCount, cols = realColumnCount();
    if (r0 < 0 || c0 < 0 || r0 >= rows || c0 >= cols) {
        wChanged(true);
        return true;
    }
    // The text is read once: looking each line up afresh would cost the whole text per row.
    const QList<QStringList> block = clipblock::parse(text);
    int32_t r1 = r0, c1 = c0;
    for (qsizetype k = 0; k < block.size() && r0 + k < rows; ++k) {
        const int32_t r = r0 + int32_t(k);
        const QStringList &fields = block[k];
        for (qsizetype j = 0; j < fields.size() && c0 + j < cols; ++j) {
            const int32_t c = c0 + int32_t(j);
            if (r == r0 && c == c0 && grid()->editRow() == r0 && grid()->editColumn() == c0) {
                // The editor stands on the corner and stores its text when it closes; it shows
                // a cell's line breaks as LF.
                EditField1->setPlainText(QString(fields[j]).replace(QLatin1Char('\r'), QLatin1Char('\n')));
            } else {
                grid()->Cell(r, c) = fields[j];
            }
            c1 = std::max(c1, c);
        }
        r1 = r;
    }
    wChanged(true);
    ListBox1Refresh(r0, c0, r1, c1);
    return true;
}

int32_t ListWinM::EditMenuPasteRow(const QString &text) const
{
    return pPosCellRow + clipblock::lineCount(text) - 1;
}

int32_t ListWinM::EditMenuPasteCol(const QString &line) const
{
    return pPosCellCol + clipblock::fieldCount(line) - 1;
}
