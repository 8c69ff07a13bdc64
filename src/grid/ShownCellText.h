#pragma once
// The part of a one-line cell's text that can show in its cell, in UTF-16. A text kept a byte a
// character is widened only in the stretch that part lies in, so that painting or pointing into
// a cell of millions of characters costs what the cell can show, not what it holds.

#include "fw/ShownText.h"
#include "model/CellView.h"

class ShownCellText {
public:
    ShownCellText(model::CellView cell, int align, int width)
        : stretch_(stretchOf(cell, align, width)), utf16_(cell.mid(stretch_.from, stretch_.length)),
          part_(fw::shownPart(utf16_.view(), align, width))
    {
    }
    ShownCellText(const ShownCellText &) = delete;
    ShownCellText &operator=(const ShownCellText &) = delete;

    QStringView text() const { return utf16_.view().sliced(part_.from, part_.length); }
    // Where the shown part begins in the cell's whole text.
    qsizetype from() const { return stretch_.from + part_.from; }

private:
    // Where the shown part lies at most: in a byte-a-character text (no surrogate pairs, and of
    // the characters that take no room only the soft hyphen) within the cell's room and the
    // characters passed over uncounted from the end or the middle it is taken from. The middle
    // of the stretch taken around the middle is the text's own. A UTF-16 text is viewed where it
    // lies, whole.
    static fw::LinePiece stretchOf(model::CellView cell, int align, int width)
    {
        const qsizetype n = cell.size();
        const qsizetype reach = fw::shownRoom(width) + fw::kMostUncounted + 2;
        if (cell.form() != model::CellView::Form::Latin1 || n <= 2 * reach)
            return {0, n};
        switch (fw::shownEndOf(align)) {
        case fw::ShownEnd::Start: return {0, reach};
        case fw::ShownEnd::End: return {n - reach, reach};
        case fw::ShownEnd::Middle: break;
        }
        const qsizetype half = reach / 2 + 1;
        return {n / 2 - half, 2 * half};
    }

    fw::LinePiece stretch_;
    model::CellUtf16 utf16_;
    fw::LinePiece part_;
};
