#pragma once
// The looks of a table's columns, one entry per column in each list: text colour, alignment,
// decimal places and whether they are automatic, the font styles, the kind of cell and the width.
// The lists are kept apart (not one struct per column) because the windows read and write them
// one list at a time, as the document file lays them out.
//
// Two states: a table without real columns holds empty lists; a table of n columns holds n
// entries in every list.

#include <QColor>
#include <QList>
#include <QString>
#include <cstdint>
#include <vector>

namespace model {

// What a column's cells are, under the codes the document file stores.
enum class ColumnKind : int32_t { Text = 0, CheckBox = 1, Link = 2 };
// How a column's text stands in its cells, under the codes the document file stores.
enum class CellAlign : int32_t { Left = 0, Centre = 1, Right = 2, DecimalPoint = 3 };
// A stored code read back; a code no kind (alignment) has reads as text (left), as it draws.
ColumnKind columnKindFromCode(int32_t code);
CellAlign cellAlignFromCode(int32_t code);

// One column's looks, as the column settings show and set them.
struct ColumnLook {
    QColor color{0, 0, 0};
    CellAlign align = CellAlign::Left;
    bool bold = false;
    bool underline = false;
    bool italic = false;
    int32_t width = 0;
    int32_t decimals = 0;
    bool autoDecimals = false;
    ColumnKind kind = ColumnKind::Text;

    bool operator==(const ColumnLook &) const = default;
};

struct ColumnLooks {
    QList<QColor> colors = QList<QColor>(1, QColor(0, 0, 0)); // text colour per column
    QList<CellAlign> align{CellAlign::Left};
    QList<bool> bold{false};
    QList<bool> underline{false};
    QList<bool> italic{false};
    QList<int32_t> width{0};               // pixels per column
    QList<int32_t> decimals{0};            // decimal places per column
    QList<bool> autoDecimals{false};       // automatic decimal places per column
    QList<ColumnKind> kind{ColumnKind::Text};

    // n default columns of width w (none: a table without real columns).
    static ColumnLooks defaults(qsizetype n, int32_t w);

    // What the cells of column c are; a column not described holds text.
    ColumnKind kindOf(qsizetype c) const { return kind.value(c, ColumnKind::Text); }
    bool isCheckBoxColumn(qsizetype c) const { return kindOf(c) == ColumnKind::CheckBox; }
    bool isLinkColumn(qsizetype c) const { return kindOf(c) == ColumnKind::Link; }
    // How column c's text stands; a column not described aligns left.
    CellAlign alignOf(qsizetype c) const { return align.value(c, CellAlign::Left); }

    // The real columns described (the decimal places list decides, as the file's Column flag).
    bool hasColumns() const { return !decimals.isEmpty(); }
    // Every list but the width (and the unused one) to n entries, new ones default.
    void resizeStyles(qsizetype n);
    // A default column of the given width at the end.
    void appendDefault(int32_t w);
    // A default column of the given width before column at; false when at is outside 0..n.
    bool insertDefault(qsizetype at, int32_t w);
    // Column at goes from every list; false when it is not there.
    bool removeAt(qsizetype at);
    // Column c of the result is old column src[c]; src must be a permutation of the first
    // src.size() columns (the columns past it stay).
    void permute(const std::vector<int> &src);
    // Column from moves to index to, the ones between shifting by one.
    void move(qsizetype from, qsizetype to);
    // The width list, "100,80,120", of the first n widths.
    QString widthText(qsizetype n) const;
    // The sum of the first n widths.
    int32_t totalWidth(qsizetype n) const;
    // The least entry count over the lists that every column needs.
    qsizetype covered() const;
    // Column c's looks (defaults where a list does not reach it).
    ColumnLook at(qsizetype c) const;
    // Column c takes these looks; false (nothing changed) when a list does not reach it.
    bool set(qsizetype c, const ColumnLook &look);

    bool operator==(const ColumnLooks &) const = default;
};

} // namespace model
