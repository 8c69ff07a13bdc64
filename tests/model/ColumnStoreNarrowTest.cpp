// Columns whose texts all fit in one byte a character (Latin-1, or the kana's page) are kept that
// way, and take a wide text, a sort, rows and columns inserted, removed and moved, and long texts,
// reading back as a plain table.
#include "model/AllocationFault.h"
#include "model/Array2D.h"
#include "model/ColumnStore.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <numeric>
#include <vector>

namespace {

struct NarrowPair {
    model::ColumnStore t;
    model::Array2D<QString> ref;
    NarrowPair(int rows, int cols) : t(rows, cols), ref(rows, cols) {}
    void set(int r, int c, const QString &s)
    {
        t.set(r, c, s);
        ref(r, c) = s;
    }
    void expectSame() const
    {
        ASSERT_EQ(t.rows(), ref.rows());
        ASSERT_EQ(t.cols(), ref.cols());
        for (int r = 0; r < ref.rows(); ++r)
            for (int c = 0; c < ref.cols(); ++c)
                ASSERT_EQ(t.text(r, c), ref(r, c)) << r << "," << c;
    }
};

// Row r's text of a kind: its number and a colon in the page of the stem's first character, then
// the stem, n long.
QString narrowCaseText(const QString &stem, int r, int n)
{
    QString s = QString::number(r) + u':';
    const char16_t page = stem.front().unicode() & 0xff00;
    for (QChar &ch : s)
        ch = QChar(char16_t(page | ch.unicode()));
    while (s.size() < n)
        s += stem;
    return s.left(n);
}

// Whether column c's short texts are viewed one byte a character (its first one that is neither
// empty nor long tells).
bool narrowColumn(const model::ColumnStore &t, int c)
{
    for (int r = 0; r < t.rows(); ++r) {
        const model::CellView v = t.view(r, c);
        if (!v.isEmpty() && v.size() <= 254)
            return v.form() != model::CellView::Form::Utf16;
    }
    ADD_FAILURE() << "no short text in column " << c;
    return false;
}

} // namespace

TEST(ColumnStoreNarrow, EachKindOfColumnReadsBackThroughEveryChange)
{
    struct Case {
        const char *name;
        QString stem;
        int length;
        bool narrow;       // the column's short texts are viewed one byte a character
        bool holdsNumbers; // and its page holds the ASCII digits
    };
    const Case cases[] = {
        {"ascii", QStringLiteral("A1-"), 12, true, true},
        {"latin1", QStringLiteral("é×ü"), 9, true, true},
        {"kana", QStringLiteral("ヤマダ　タロウ"), 11, true, false},
        {"kana with an ASCII space", QStringLiteral("ヤマダ タロウ"), 11, true, false},
        {"japanese", QStringLiteral("山田かな"), 10, false, false},
        {"long ascii", QStringLiteral("x"), 300, true, true},
        {"long japanese", QStringLiteral("東"), 300, false, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        constexpr int kRows = 300;
        NarrowPair p(kRows, 3);
        for (int r = 0; r < kRows; ++r) {
            // Column 0 of the kind (every fifth row short or empty), 1 plain ASCII, 2 left empty.
            const QString a = r % 5 == 4 ? QString() : narrowCaseText(k.stem, r, r % 5 == 1 ? 3 : k.length);
            const QString b = QString::number(r * 7);
            const QStringView row[] = {a, b};
            p.t.loadRow(r, row, 2);
            p.ref(r, 0) = a;
            p.ref(r, 1) = b;
        }
        p.expectSame();
        EXPECT_EQ(narrowColumn(p.t, 0), k.narrow);
        EXPECT_TRUE(narrowColumn(p.t, 1));

        std::vector<int> order(kRows);
        std::iota(order.rbegin(), order.rend(), 0);
        p.t.permuteRows(order);
        p.ref.permuteRows(order);
        p.expectSame();

        for (const int at : {0, 5, 127, 128, 250}) {
            p.t.insertRows(at, 3);
            for (int n = 0; n < 3; ++n)
                p.ref.insertRow(at);
        }
        p.set(6, 0, narrowCaseText(k.stem, 1000, 6));
        p.set(129, 1, QStringLiteral("×2"));
        p.t.removeRows(100, 40);
        for (int n = 0; n < 40; ++n)
            p.ref.removeRow(100);
        p.expectSame();
        EXPECT_EQ(narrowColumn(p.t, 0), k.narrow);
        EXPECT_TRUE(narrowColumn(p.t, 1));

        // A text from a narrow column into a wide one and back, then one wide write widens the
        // ASCII column, whose other texts keep reading the same.
        p.set(2, 0, p.t.text(3, 1));
        p.set(3, 1, p.t.text(7, 0));
        p.set(200, 1, QStringLiteral("電話"));
        p.expectSame();
        EXPECT_FALSE(narrowColumn(p.t, 1));
        p.set(201, 1, QStringLiteral("plain"));

        // Columns moved, removed and inserted keep their form.
        p.t.permuteColumns({2, 1, -1, 0});
        p.ref.redim(p.ref.rows() - 1, 3);
        p.ref.permuteColumns({2, 1, 3, 0});
        p.expectSame();
        p.t.permuteColumns({3, 0});
        p.ref.permuteColumns({3, 0, 1, 2});
        p.ref.redim(p.ref.rows() - 1, 1);
        p.expectSame();
        EXPECT_EQ(narrowColumn(p.t, 0), k.narrow && k.holdsNumbers);
    }
}

// An ASCII cell costs one byte a character and a byte of index.
TEST(ColumnStoreNarrow, ALoadedAsciiCellCostsOneByteACharacter)
{
    constexpr int kRows = 50000, kCols = 4;
    model::ColumnStore t(kRows, kCols);
    size_t chars = 0;
    for (int r = 0; r < kRows; ++r) {
        QString texts[kCols];
        QStringView row[kCols];
        for (int c = 0; c < kCols; ++c) {
            texts[c] = QString::number(r * 7919 + c).repeated(1 + c);
            row[c] = texts[c];
            chars += size_t(texts[c].size());
        }
        t.loadRow(r, row, kCols);
    }
    EXPECT_LE(t.bytes(), chars + size_t(kRows) * kCols + size_t(kRows) * kCols / 16 + 4096);
    EXPECT_EQ(t.text(kRows - 1, 3), QString::number((kRows - 1) * 7919 + 3).repeated(4));
}

// A load meets its first wide text deep in a narrow column: the column widens once and every
// text before and after it reads the same.
TEST(ColumnStoreNarrow, ALoadWidensAColumnAtItsFirstWideText)
{
    constexpr int kRows = 1000;
    NarrowPair p(kRows, 2);
    for (int r = 0; r < kRows; ++r) {
        const QString a = r == 600 ? QStringLiteral("名前") : QString::number(r);
        const QString b = r % 300 == 7 ? QString(400, QChar(u'a' + r % 26)) : QStringLiteral("é%1").arg(r);
        const QStringView row[] = {a, b};
        p.t.loadRow(r, row, 2);
        p.ref(r, 0) = a;
        p.ref(r, 1) = b;
    }
    p.expectSame();
    EXPECT_FALSE(narrowColumn(p.t, 0));
    EXPECT_TRUE(narrowColumn(p.t, 1));
}

// Readings, handed over as the single-line store keeps them (a byte a character of the kana's
// page, as a multi-line window takes an import's rows) or as UTF-16: a column of numbers widens at
// the first; a column that held none keeps them a byte a character, until a text outside the
// kana's page widens it; a column emptied takes the page of its next text. Every text reads back.
TEST(ColumnStoreNarrow, ReadingsAreKeptAByteACharacterInTheKanaPage)
{
    const QByteArray bytes("\xe4\xde\xc0\x00\xbf", 5); // ヤマダ　タ
    const model::CellView reading = model::CellView::kana(bytes.constData(), bytes.size());
    const QString text = reading.toString();
    ASSERT_EQ(text, QStringLiteral("ヤマダ　タ"));
    constexpr int kRows = 2000;
    NarrowPair p(kRows, 3);
    p.set(0, 0, QStringLiteral("17"));
    ASSERT_TRUE(narrowColumn(p.t, 0));
    p.t.set(1, 0, reading);
    p.ref(1, 0) = text;
    EXPECT_FALSE(narrowColumn(p.t, 0));
    for (int r = 0; r < kRows; ++r) {
        if (r % 2) {
            p.t.set(r, 1, reading.mid(r % 4));
            p.ref(r, 1) = text.mid(r % 4);
        } else {
            p.set(r, 1, QStringLiteral("サトウ　ハナコ").left(1 + r % 7));
        }
    }
    p.expectSame();
    ASSERT_TRUE(narrowColumn(p.t, 1));
    EXPECT_EQ(p.t.view(3, 1).form(), model::CellView::Form::Kana);
    const size_t narrowBytes = p.t.bytes();
    p.set(2, 2, QStringLiteral("1"));
    p.set(7, 1, QStringLiteral("ヤマダ 1")); // an ASCII space and digit: no character of the page
    p.expectSame();
    EXPECT_FALSE(narrowColumn(p.t, 1));
    EXPECT_GT(p.t.bytes(), narrowBytes + 3000);
    for (int r = 0; r < kRows; ++r)
        p.set(r, 2, QString());
    p.set(5, 2, reading.toString());
    p.expectSame();
    EXPECT_EQ(p.t.view(5, 2).form(), model::CellView::Form::Kana);
}

// The write that widens a narrow column is whole or nothing: memory running out at any point
// leaves the cell, the column and its form as they were.
TEST(ColumnStoreNarrow, AWideningWriteLeavesAllAsItWasWhenMemoryRunsOut)
{
    int failures = 0;
    for (int n = 0; n < 50; ++n) {
        NarrowPair p(400, 2);
        for (int r = 0; r < 400; ++r)
            p.set(r, 0, QStringLiteral("%1-%2").arg(r).arg(QString(r % 9, u'z')));
        p.set(3, 0, QString(300, u'L'));      // a long text's slot
        p.set(5, 0, QStringLiteral("grown")); // group 0 laid anew: the column out of order
        p.set(1, 1, QStringLiteral("other"));
        const model::Array2D<QString> before = p.ref;
        model::testing::failAllocationAt(n);
        bool failed = false;
        try {
            p.t.set(200, 0, QStringLiteral("幅の広い文字"));
        } catch (const std::bad_alloc &) {
            failed = true;
        }
        model::testing::failAllocationAt(-1);
        if (!failed) {
            p.ref(200, 0) = QStringLiteral("幅の広い文字");
            p.expectSame();
            EXPECT_FALSE(narrowColumn(p.t, 0));
            break;
        }
        ++failures;
        SCOPED_TRACE(n);
        p.ref = before;
        p.expectSame();
        EXPECT_TRUE(narrowColumn(p.t, 0));
        p.set(201, 0, QStringLiteral("after"));
        p.expectSame();
    }
    EXPECT_GE(failures, 1);
}

// A narrow column keeps a long text's slot number in two bytes: the text past the 65,536th long
// one widens it, and every long text still reads as its own.
TEST(ColumnStoreNarrow, MoreLongTextsThanANarrowSlotNumberHolds)
{
    constexpr int kLong = 65536 + 3;
    model::ColumnStore t(kLong + 1, 1);
    const QString tail(260, u'q');
    for (int r = 0; r < kLong; ++r)
        t.set(r, 0, QString::number(r) + tail);
    t.set(kLong, 0, QStringLiteral("short"));
    for (const int r : {0, 1, 65535, 65536, 65537, kLong - 1})
        EXPECT_EQ(t.text(r, 0), QString::number(r) + tail) << r;
    EXPECT_EQ(t.text(kLong, 0), QStringLiteral("short"));
    EXPECT_FALSE(narrowColumn(t, 0));
    t.removeRow(0);
    EXPECT_EQ(t.text(65536, 0), QString::number(65537) + tail);
}
