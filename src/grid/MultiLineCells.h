#pragma once
// The cells of the multi-line grid as it reads and writes them: their texts in the document's
// table, and what the grid keeps per column to draw them (kind, alignment and decimal offset,
// border codes, bold, italic and underline), so that every row of a column, those to come too, is
// drawn alike and the table holds none of it; and the font the cells are drawn in.
//
// Reading past the table or the columns kept gives empty/plain; writing past them is dropped.

#include "model/ColumnLooks.h"

#include <QString>
#include <QStringView>
#include <cstddef>
#include <vector>

namespace model {
class CellView;
class ColumnTable;
} // namespace model

class MultiLineCells {
public:
    explicit MultiLineCells(model::ColumnTable &table) : table_(table) {}

    // Cell texts. cellView is valid until the next write to any cell or row; cellText owns its
    // copy.
    QString cellText(int row, int column) const;
    model::CellView cellView(int row, int column) const;
    // Through the table, whose listeners (the grid among them) hear of the change.
    void setCell(int row, int column, QStringView text);
    void setCell(int row, int column, const QString &text);
    int columnCount() const;

    // The font of the cells and of the in-place editor, by name and size. The rows' line height
    // stays the document's, measured from its font by the owner, who has the rows follow it: a
    // second rule here (the size and five more) would show rows at one height and keep them at
    // another.
    QString textFont() const { return textFont_; }
    void setTextFont(const QString &name) { textFont_ = name; }
    int textSize() const { return textSize_; }
    void setTextSize(int size) { textSize_ = size; }

    // A cell's kind (a link is drawn as text), alignment, decimal point's offset and border codes
    // are its column's: the grid keeps them per column, as its owner derives them from the
    // column's looks, never per cell. Writing one cell's writes its column's.
    struct ColumnStyle {
        model::ColumnKind kind = model::ColumnKind::Text;
        model::CellAlign align = model::CellAlign::Left;
        int offset = 0;
        int borderRight = 0, borderBottom = 0;
    };
    model::ColumnKind cellType(int /*row*/, int column) const { return columnStyle(column).kind; }
    model::CellAlign cellAlignment(int /*row*/, int column) const { return columnStyle(column).align; }
    int cellAlignmentOffset(int /*row*/, int column) const { return columnStyle(column).offset; }
    // What column's cells are drawn with (plain past the columns), and setting it.
    const ColumnStyle &columnStyle(int column) const;
    void setColumnStyle(int column, const ColumnStyle &style);
    void setCellBold(int row, int column, bool value);
    void setCellItalic(int row, int column, bool value);
    void setCellUnderline(int row, int column, bool value);
    bool columnBold(int column) const;
    bool columnItalic(int column) const;
    bool columnUnderline(int column) const;
#ifndef QUELMO_WITHOUT_TEST_HOOKS
    // The program sets whole columns' looks (setColumnStyle); this sets the kind alone.
    void setCellType(int row, int column, model::ColumnKind kind);
#endif

    // The column widths as the layout gave them (a list of pixels or percentages).
    QString columnWidths() const { return widthList_; }
    void setColumnWidths(const QString &list) { widthList_ = list; }

    // What the grid keeps per column: exactly n columns (resize), or at least n (cover).
    void resizeColumns(size_t n);
    void coverColumns(size_t n);
    // The columns kept.
    size_t columnsKept() const { return columnStyles_.size(); }

private:
    model::ColumnTable &table_;
    QString textFont_;
    int textSize_ = 0;
    QString widthList_;
    std::vector<bool> bold_ = std::vector<bool>(1, false);
    std::vector<bool> italic_ = std::vector<bool>(1, false);
    std::vector<bool> underline_ = std::vector<bool>(1, false);
    std::vector<ColumnStyle> columnStyles_ = std::vector<ColumnStyle>(1);
};
