#include "commands/ColumnCommands.h"

#include "model/TableModel.h"
#include "model/Transaction.h"

#include <QStringList>
#include <algorithm>
#include <optional>
#include <utility>

namespace commands {

namespace {

// The looks of the table's real columns, to be changed aside (none for the placeholder).
model::ColumnLooks looksOfRealColumns(const model::TableModel &t)
{
    if (!t.looks().hasColumns())
        return model::ColumnLooks::defaults(0, 0);
    model::ColumnLooks looks = t.looks();
    const int n = t.columns();
    looks.resizeStyles(n);
    looks.width.resize(std::min<qsizetype>(looks.width.size(), n));
    return looks;
}

QStringList headingsOfColumns(const model::TableModel &t)
{
    QStringList h;
    const int n = t.columns();
    h.reserve(n);
    for (int c = 0; c < n; ++c)
        h.append(t.heading(c));
    return h;
}

// The headings made aside taken in: each has its place already.
void takeColumnHeadings(model::TableModel &t, const QStringList &headings)
{
    for (int c = 0; c < int(headings.size()); ++c)
        if (t.heading(c) != headings[c])
            t.setHeading(c, headings[c]);
}

// Every real column is described by the looks.
bool looksDescribeEveryColumn(const model::TableModel &t)
{
    return t.looks().hasColumns() && t.looks().covered() >= t.columns() && t.looks().width.size() >= t.columns();
}

// Column c's look, to be changed and set again; none where c is no column the looks describe.
std::optional<model::ColumnLook> lookToChange(const model::TableModel &t, int c)
{
    if (c < 0 || c >= t.columns() || !looksDescribeEveryColumn(t))
        return std::nullopt;
    return t.looks().at(c);
}

} // namespace

bool addColumns(model::TableModel &t, int count, int32_t width, const GoOn &goOn)
{
    if (count <= 0)
        return true;
    model::Transaction change(t);
    const int present = t.columns();
    const bool hadColumns = t.looks().hasColumns();
    model::ColumnLooks looks = looksOfRealColumns(t);
    bool stopped = false;
    try {
        for (int i = 0; i < count && !stopped; ++i) {
            // The placeholder is the first column's place.
            if (hadColumns || i > 0)
                t.setColumnCount(t.columns() + 1);
            looks.appendDefault(width);
            stopped = goOn && !goOn(i + 1, count);
        }
    } catch (...) {
        // Lowering the count needs no memory: the columns made go again.
        t.setColumnCount(present);
        t.giveBackRoom();
        throw;
    }
    if (stopped) {
        t.setColumnCount(present);
        t.giveBackRoom();
        return false;
    }
    t.setColumnLooks(std::move(looks));
    change.commit();
    return true;
}

bool insertColumn(model::TableModel &t, int at, const QString &text, int32_t width, const GoOn &goOn)
{
    const int n = t.columns();
    if (at < 0 || at > n || !looksDescribeEveryColumn(t))
        return false;
    model::Transaction change(t);
    // The looks and headings are made aside; then the cells move, whole or not at all, and the
    // rest is taken in without allocating.
    model::ColumnLooks looks = looksOfRealColumns(t);
    looks.insertDefault(at, width >= 1 ? width : kDefaultColumnWidth);
    QStringList headings = headingsOfColumns(t);
    headings.insert(at, QString::number(at));
    if (!t.insertColumnCells(at, goOn))
        return false;
    // The end of the pass is asked about too: キャンセル pressed while the cells moved takes the
    // new column out again (a removal needs no memory).
    if (goOn && !goOn(t.rows(), t.rows())) {
        t.removeColumnCells(at);
        return false;
    }
    if (!text.isEmpty() && t.rows() > 0) {
        // The one text the new column starts with: memory running out for it takes the column
        // out again (a removal needs none).
        try {
            t.setText(0, at, text);
        } catch (...) {
            t.removeColumnCells(at);
            throw;
        }
    }
    takeColumnHeadings(t, headings);
    t.setColumnLooks(std::move(looks));
    change.commit();
    return true;
}

void removeColumn(model::TableModel &t, int at)
{
    const int n = t.columns();
    if (at < 0 || at >= n || !looksDescribeEveryColumn(t))
        return;
    if (n == 1) {
        deleteAll(t);
        return;
    }
    model::Transaction change(t);
    model::ColumnLooks looks = looksOfRealColumns(t);
    looks.removeAt(at);
    QStringList headings = headingsOfColumns(t);
    headings.removeAt(at);
    // The cells go whole or not at all, before anything else changes; the vacated last place is
    // left clean for a column made there later.
    t.removeColumnCells(at);
    takeColumnHeadings(t, headings);
    t.setColumnLooks(std::move(looks));
    change.commit();
}

void moveColumn(model::TableModel &t, int from, int to)
{
    const int n = t.columns();
    if (from < 0 || to < 0 || from >= n || to >= n || from == to || !looksDescribeEveryColumn(t))
        return;
    model::Transaction change(t);
    // The cells, the heading and the looks move together, whole or not at all.
    t.moveColumn(from, to);
    t.setColumnLooks(t.looks());
    change.commit();
}

bool permuteColumns(model::TableModel &t, const std::vector<int> &order, const GoOn &goOn)
{
    const int n = t.columns();
    if (int(order.size()) != n || !looksDescribeEveryColumn(t))
        return false;
    std::vector<int> back(size_t(n), -1);
    for (int c = 0; c < n; ++c) {
        const int s = order[size_t(c)];
        if (s < 0 || s >= n || back[size_t(s)] >= 0)
            return false; // not a permutation
        back[size_t(s)] = c;
    }
    model::Transaction change(t);
    t.permuteColumns(order);
    if (goOn && !goOn(1, 1)) {
        t.permuteColumns(back);
        return false;
    }
    t.setColumnLooks(t.looks());
    change.commit();
    return true;
}

void deleteAll(model::TableModel &t)
{
    model::Transaction change(t);
    // What needs memory is made first: once the rows have gone, nothing can fail.
    model::ColumnLooks none = model::ColumnLooks::defaults(0, 0);
    const int n = t.columns();
    QStringList numbers;
    numbers.reserve(std::max(n, 1));
    for (int c = 0; c < std::max(n, 1); ++c)
        numbers.append(QString::number(c));
    t.clearRows();
    // A table that keeps its stores past the column count must not hand the old headings to the
    // columns made later.
    for (int c = 0; c < n; ++c)
        if (t.heading(c) != numbers[c])
            t.setHeading(c, numbers[c]);
    if (n != 1)
        t.setColumnCount(1);
    if (t.heading(0) != numbers[0])
        t.setHeading(0, numbers[0]);
    t.setColumnLooks(std::move(none));
    change.commit();
}

void setAllWidths(model::TableModel &t, int32_t width)
{
    if (!t.looks().hasColumns())
        return;
    model::ColumnLooks looks = t.looks();
    const qsizetype n = std::min<qsizetype>(t.columns(), looks.width.size());
    for (qsizetype c = 0; c < n; ++c)
        looks.width[c] = width;
    t.setColumnLooks(std::move(looks));
}

void setColumnWidth(model::TableModel &t, int c, int32_t width)
{
    std::optional<model::ColumnLook> look = lookToChange(t, c);
    // The width the column has already (an edge pressed and let go where it was) is no change.
    if (!look || look->width == width)
        return;
    look->width = width;
    t.setColumnLook(c, *look);
}

void leftAlignColumn(model::TableModel &t, int c)
{
    std::optional<model::ColumnLook> look = lookToChange(t, c);
    if (!look)
        return;
    look->align = model::CellAlign::Left;
    look->decimals = 0;
    t.setColumnLook(c, *look);
}

void fitColumnDecimals(model::TableModel &t, int c, int32_t decimals)
{
    std::optional<model::ColumnLook> look = lookToChange(t, c);
    if (!look || look->decimals == decimals)
        return;
    look->decimals = decimals;
    t.setColumnLook(c, *look);
}

void applyColumnSettings(model::TableModel &t, int c, const ColumnSettings &s)
{
    if (c < 0 || c >= t.columns() || !looksDescribeEveryColumn(t))
        return;
    // The settings the column has already, confirmed: nothing to write, the document stays as it
    // was.
    if (s.clear == ColumnSettings::Clear::Nothing && t.heading(c) == s.heading && t.looks().at(c) == s.look)
        return;
    model::Transaction change(t);
    // The looks are made aside; the content the new kind cannot show then goes whole or not at
    // all, and the rest is taken in without allocating.
    model::ColumnLooks looks = t.looks();
    looks.set(c, s.look);
    if (s.clear != ColumnSettings::Clear::Nothing)
        t.clearColumn(c, s.clear == ColumnSettings::Clear::Texts ? model::TableModel::ColumnPart::Texts
                                                                 : model::TableModel::ColumnPart::Marks);
    t.setHeading(c, s.heading);
    t.setColumnLooks(std::move(looks));
    change.commit();
}

} // namespace commands
