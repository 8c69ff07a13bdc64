// The widest fraction of a decimal-point column, as the cells change under it: an edit that
// widens, narrows or matches the widest fraction, rows inserted, removed and reordered, columns
// moved, in both kinds of table; and the bytes a fraction counts.
#include "model/ColumnTable.h"
#include "model/DecimalFit.h"
#include "model/RowTable.h"

#include <gtest/gtest.h>

#include <QString>

#include <memory>
#include <random>
#include <vector>

namespace {

TEST(DecimalFit, AFractionCountsTheBytesTheDocumentStores)
{
    const struct {
        QString text;
        int bytes;
    } cases[] = {
        {QStringLiteral("12"), 0},
        {QStringLiteral("12."), 0},
        {QStringLiteral("1.5"), 1},
        {QStringLiteral("-0.125"), 3},
        {QStringLiteral(".75"), 2},
        {QStringLiteral("1.23.4567"), 2},                           // up to the second point
        {QStringLiteral("1.２３"), 4},                              // full-width digits take two bytes each
        {QStringLiteral("1.ｱｲ"), 2},                                // half-width katakana one
        {QStringLiteral("1.é"), 2},                                 // past ASCII: two
        {QStringLiteral("1.a") + QChar(0xd842) + QChar(0xdfb7), 3}, // a surrogate pair as one character
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.text.toStdString());
        // fractionBytes is expected to count bytes, not characters, past the first point and only
        // up to a second one; with no point, or a point with nothing after it, the count is 0.
        EXPECT_EQ(model::fractionBytes(model::CellView(k.text)), k.bytes);
        // A round trip through Latin-1 returns the same text only when every character fits in one
        // byte, so the same count is also checked on a cell viewed as Latin-1 bytes; the
        // full-width, katakana and surrogate cases skip this check.
        const QByteArray latin1 = k.text.toLatin1();
        if (QString::fromLatin1(latin1) == k.text) {
            EXPECT_EQ(model::fractionBytes(model::CellView(QLatin1String(latin1))), k.bytes) << "kept as bytes";
        }
    }
}

// Both kinds of table, each with a column of numbers beside a column of names.
std::vector<std::unique_ptr<model::TableModel>> decimalTables(const std::vector<QString> &numbers)
{
    std::vector<std::unique_ptr<model::TableModel>> out;
    out.push_back(std::make_unique<model::RowTable>());
    out.push_back(std::make_unique<model::ColumnTable>());
    for (auto &t : out) {
        t->setColumnCount(2);
        std::vector<QStringView> cells;
        for (const QString &n : numbers) {
            cells.push_back(n);
            cells.push_back(u"name");
        }
        // Cells are laid out row by row, a number then "name", so column 0 holds the numbers and
        // column 1 holds text with no point.
        t->appendRows(cells.data(), int(numbers.size()), 2, 18);
    }
    return out;
}

// The widest fraction worked out afresh, to hold the kept one against.
int widestByPass(const model::TableModel &t, int c)
{
    int widest = 0;
    // Each row is clamped to kCap, as the kept value is, so a fraction longer than the cap
    // compares equal rather than larger.
    for (int r = 0; r < t.rows(); ++r)
        widest = std::max(widest, std::min(model::fractionBytes(t.textView(r, c)), model::DecimalFit::kCap));
    return widest;
}

TEST(DecimalFit, AnEditGrowsNarrowsOrMatchesTheWidestFraction)
{
    for (auto &t : decimalTables({QStringLiteral("1.5"), QStringLiteral("2.25"), QStringLiteral("3"), QStringLiteral("4.25")})) {
        SCOPED_TRACE(dynamic_cast<model::RowTable *>(t.get()) ? "single-line" : "multi-line");
        // The fit is built after the rows are filled, so it must find the starting widest itself:
        // 2 from "2.25" and "4.25", and 0 for the name column.
        model::DecimalFit fit(*t);
        EXPECT_EQ(fit.widest(0), 2);
        EXPECT_EQ(fit.widest(1), 0);
        const struct {
            int row;
            QString text;
            int widest;
            const char *step;
        } steps[] = {
            {2, QStringLiteral(u"3.125"), 3, "grows"},
            {2, QStringLiteral(u"3.500"), 3, "an equal width in the widest cell"},
            {0, QStringLiteral(u"1.999"), 3, "a second cell of the widest width"},
            {2, QStringLiteral(u"3"), 3, "the widest cell narrowed, another as wide"},
            {0, QStringLiteral(u"1.5"), 2, "the last of the widest narrowed: the next widest, in two cells"},
            {1, QStringLiteral(u"abc"), 2, "one of those two without a point"},
            {3, QStringLiteral(u""), 1, "the other emptied"},
            {0, QStringLiteral(u"1"), 0, "no fraction left"},
            {1, QStringLiteral("1.") + QString(70, QLatin1Char('9')), model::DecimalFit::kCap, "past the cap"},
        };
        for (const auto &s : steps) {
            SCOPED_TRACE(s.step);
            // The steps build on each other: after "1.5" is restored in row 0, rows 1 and 3 both
            // hold two places, so clearing them one at a time drops the widest to 2, then to 1
            // from row 0's "1.5", then to 0.
            t->setText(s.row, 0, s.text);
            EXPECT_EQ(fit.widest(0), s.widest);
            // Every step is also held against a full pass, so a kept value that only happens to
            // match the expected number still fails if the pass disagrees.
            EXPECT_EQ(fit.widest(0), widestByPass(*t, 0));
        }
    }
}

TEST(DecimalFit, FollowsRowsAndColumnsAsTheyChange)
{
    for (auto &t : decimalTables({QStringLiteral("1.5"), QStringLiteral("2.25"), QStringLiteral("3.125")})) {
        SCOPED_TRACE(dynamic_cast<model::RowTable *>(t.get()) ? "single-line" : "multi-line");
        model::DecimalFit fit(*t);
        ASSERT_EQ(fit.widest(0), 3);
        t->removeRows(2, 1);
        EXPECT_EQ(fit.widest(0), 2) << "the widest row removed";
        t->insertRows(0, 2, 18);
        EXPECT_EQ(fit.widest(0), 2) << "empty rows inserted";
        t->setText(1, 0, u"0.0001");
        EXPECT_EQ(fit.widest(0), 4) << "an inserted row written";
        // Read as a reversal, rows "", "0.0001", "1.5", "2.25" become "2.25", "1.5", "0.0001", "",
        // so the four-place row ends up at index 2.
        t->permuteRows({3, 2, 1, 0});
        t->setText(0, 0, u"7");
        EXPECT_EQ(fit.widest(0), 4) << "after the rows took a new order";
        t->setText(2, 0, u"7");
        EXPECT_EQ(fit.widest(0), 1) << "the widest row found where the new order put it";
        t->setText(3, 1, u"9.99");
        // The "9.99" written into the name column moves to column 0 with the swap, giving 2;
        // column 0's "1.5" moves to column 1, giving 1.
        t->permuteColumnCells({1, 0});
        EXPECT_EQ(fit.widest(0), 2) << "the columns swapped";
        EXPECT_EQ(fit.widest(1), 1);
        t->clearRows();
        EXPECT_EQ(fit.widest(0), 0);
        EXPECT_EQ(fit.widest(5), 0) << "a column the table does not have";
    }
}

TEST(DecimalFit, DrawnEditsKeepTheWidestAsAPassFindsIt)
{
    // A fixed seed makes every run draw the same edits, so a failure at a given step repeats.
    std::mt19937 draw(20241215);
    for (auto &t : decimalTables(std::vector<QString>(200, QStringLiteral("1.0")))) {
        model::DecimalFit fit(*t);
        for (int i = 0; i < 2000; ++i) {
            // The row count never reaches zero, so this modulo is always defined: multiples of 97
            // below 2000 give 21 removals from 200 rows.
            const int r = int(draw() % unsigned(t->rows()));
            const int places = int(draw() % 7);
            QString text = QString::number(draw() % 1000);
            if (places)
                text += QLatin1Char('.') + QString(places, QLatin1Char('5'));
            // Step 0 is a multiple of 97, so the run starts with a removal.
            if (i % 97 == 0)
                t->removeRows(r, 1);
            else if (i % 89 == 0)
                t->insertRows(r, 1, 18);
            else
                t->setText(r, 0, text);
            // ASSERT stops the run at the first mismatch, and the step number i is streamed into
            // the failure message.
            ASSERT_EQ(fit.widest(0), widestByPass(*t, 0)) << i;
        }
    }
}

} // namespace
