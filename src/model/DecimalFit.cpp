/*
 * Keeps, for each column asked about, every row's capped fraction width and a tally of rows per
 * width, so the widest fraction is found from the tally. widest() makes the first full pass
 * through fit(). After that the TableListener callbacks keep both arrays in step row by row. When
 * a change cannot be followed, the column is marked unknown and the next widest() runs the full
 * pass again.
 */
#include "model/DecimalFit.h"
#include "model/CellView.h"
#include "model/TableModel.h"

#include <algorithm>
#include <new>

namespace model {

namespace {

// Example: "3.1é4" gives 1 + 2 + 1 = 4. "1.2.3" counts only the "2", so it gives 1.
template <typename Text>
int fractionBytesOf(Text t)
{
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return 0;
    qsizetype end = t.indexOf(QLatin1Char('.'), dot + 1);
    if (end < 0)
        end = t.size();
    int bytes = 0;
    for (qsizetype i = dot + 1; i < end; ++i) {
        const char16_t u = char16_t(t.at(i).unicode());
        // A high surrogate counts 2 and its low surrogate 0, so a pair adds 2.
        if (u < 0x80 || (u >= 0xFF61 && u <= 0xFF9F))
            bytes += 1;
        else if (!QChar::isLowSurrogate(u))
            bytes += 2;
    }
    return bytes;
}

} // namespace

int fractionBytes(CellView text)
{
    return text.visit([](auto t) { return fractionBytesOf(t); });
}

DecimalFit::DecimalFit(TableModel &table) : table_(table)
{
    table_.addListener(this);
}

DecimalFit::~DecimalFit()
{
    table_.removeListener(this);
}

int DecimalFit::widthOf(int r, int c) const
{
    // Capping keeps each width a valid index into count (0..kCap).
    return std::min(fractionBytes(table_.textView(r, c)), kCap);
}

void DecimalFit::fit(Column &col, int c)
{
    const int rows = table_.rows();
    col.width.resize(size_t(rows));
    // Resets any tally left from an earlier fit before the rows are counted again.
    col.count.fill(0);
    for (int r = 0; r < rows; ++r) {
        const int w = widthOf(r, c);
        col.width[size_t(r)] = uint8_t(w);
        ++col.count[size_t(w)];
    }
    col.known = true;
}

void DecimalFit::reread(Column &col, int c, int r1, int r2)
{
    for (int r = std::max(r1, 0); r <= r2 && r < int(col.width.size()); ++r) {
        uint8_t &was = col.width[size_t(r)];
        const int w = widthOf(r, c);
        // The row's old width leaves the tally before its new one joins, so the counts still add
        // up to the row count.
        --col.count[was];
        ++col.count[size_t(w)];
        was = uint8_t(w);
    }
}

int DecimalFit::widest(int c)
{
    if (c < 0 || c >= table_.columns())
        return 0;
    if (size_t(c) >= columns_.size())
        columns_.resize(size_t(c) + 1);
    Column &col = columns_[size_t(c)];
    // A row count that differs from the widths kept means a change was not followed.
    if (!col.known || col.width.size() != size_t(table_.rows()))
        fit(col, c);
    // Example: count[3] = 1 and count[2] = 5 gives 3. If that row is edited down to 2, count[3]
    // becomes 0 and the answer is 2, with no pass.
    for (int w = kCap; w > 0; --w)
        if (col.count[size_t(w)] > 0)
            return w;
    return 0;
}

void DecimalFit::cellsChanged(int r1, int c1, int r2, int c2)
{
    for (int c = std::max(c1, 0); c <= c2 && size_t(c) < columns_.size(); ++c)
        if (columns_[size_t(c)].known)
            reread(columns_[size_t(c)], c, r1, r2);
}

void DecimalFit::rowsInserted(int at, int count)
{
    for (size_t c = 0; c < columns_.size(); ++c) {
        Column &col = columns_[c];
        if (!col.known)
            continue;
        if (at < 0 || at > int(col.width.size())) {
            col.known = false;
            continue;
        }
        try {
            // New rows enter as width 0 and are tallied there. reread() then moves each one to its
            // real width.
            col.width.insert(col.width.begin() + at, size_t(count), uint8_t(0));
        } catch (const std::bad_alloc &) {
            // Worked out again from every row when next asked.
            col.known = false;
            // Assigning an empty vector frees the old widths, not just clears them.
            col.width = {};
            continue;
        }
        col.count[0] += count;
        reread(col, int(c), at, at + count - 1);
    }
}

void DecimalFit::rowsRemoved(int at, int count)
{
    for (Column &col : columns_) {
        if (!col.known)
            continue;
        if (at < 0 || count < 0 || at + count > int(col.width.size())) {
            col.known = false;
            continue;
        }
        // Untallied before erasing, while the removed rows' widths can still be read.
        for (int r = at; r < at + count; ++r)
            --col.count[col.width[size_t(r)]];
        col.width.erase(col.width.begin() + at, col.width.begin() + at + count);
    }
}

void DecimalFit::forget() noexcept
{
    for (Column &col : columns_)
        col.known = false;
}

} // namespace model
