#pragma once
// How the rows of a table kept by column take their heights: the rule is the document's (its row
// height mode, and the line height of its font, which the window measures and hands in), and the
// table fits its rows to it (ColumnTable::fitRowHeights). A view only says which row its open
// editor holds and how many lines the editor has, which the table does not hold yet.

namespace model {

struct RowFit {
    // RowHeightMode: 0 every row one line high, 1 each row a line high for each line of its
    // tallest cell, 2 the heights its person dragged (no fit).
    int mode = 2;
    // One line's height in pixels.
    int lineHeight = 17;
    // The row of an open editor and the editor's lines: where rows follow their lines (mode 1)
    // that row stands at least as tall as the editor, whose lines are not stored yet. A fit
    // between two keys (a resize, new looks) would otherwise leave the editor over the row below.
    int editedRow = -1;
    int editedLines = 0;

    // The rule sets the heights (modes 0 and 1).
    bool sets() const { return mode == 0 || mode == 1; }
    // The height of a row whose tallest cell has `lines` lines (at least one line high). Heights
    // saturate within the int range (a cell of a thousand million lines); the running sums of
    // the heights are 64-bit, so even rows that tall add up without wrapping.
    int heightFor(int lines) const;
    // The height of row `row` whose stored lines call for `stored`: the edited row no lower than
    // its editor's lines where rows follow their lines.
    int withEditor(int row, int stored) const;
};

} // namespace model
