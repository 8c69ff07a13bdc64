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
    // Where the shown part lies at most. fw::shownPiece passes over at most the characters it
    // counts and kMostUncounted more, from the start, from the end, or half each way from the
    // middle, whatever the characters that take no room are (a Latin-1 text's soft hyphens, or the
    // voiced sound marks U+3099 and U+309A of the kana's page): the stretch of that reach holds
    // every character it looks at. A text kept a byte a character has no surrogate pairs, so no
    // cut moves at the stretch's edges, and the middle of the stretch taken around the middle is
    // the text's own. A UTF-16 text is viewed where it lies, whole.
    static fw::LinePiece stretchOf(model::CellView cell, int align, int width)
    {
        const qsizetype n = cell.size();
        switch (cell.form()) {
        case model::CellView::Form::Latin1:
        case model::CellView::Form::Kana:
            break;
        case model::CellView::Form::Utf16:
            return {0, n};
        }
        const qsizetype reach = fw::shownRoom(width) + fw::kMostUncounted + 2;
        if (n <= 2 * reach)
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
