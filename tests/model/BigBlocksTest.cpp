// Big tables' storage in huge pages: a column of a multi-line table, and the rows of a list box
// loaded one after another, lie in memory the kernel was asked to back with huge pages.
#include "model/BigBlocks.h"
#include "model/RowStore.h"
#include "model/ColumnStore.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <utility>
#include <vector>

namespace {
// The kernel's flags of the mapping that holds p ("hg": asked to be backed by huge pages).
QString mappingFlags(const void *p)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const auto at = quintptr(p);
    bool inside = false;
    for (QByteArray line = smaps.readLine(); !line.isEmpty(); line = smaps.readLine()) {
        const int dash = line.indexOf('-'), space = line.indexOf(' ');
        if (dash > 0 && space > dash && !line.startsWith("VmFlags")) {
            bool ok1 = false, ok2 = false;
            const quintptr from = line.left(dash).toULongLong(&ok1, 16);
            const quintptr to = line.mid(dash + 1, space - dash - 1).toULongLong(&ok2, 16);
            if (ok1 && ok2) {
                inside = from <= at && at < to;
                continue;
            }
        }
        if (inside && line.startsWith("VmFlags:"))
            return QString::fromLatin1(line.mid(8)).trimmed();
    }
    return {};
}
} // namespace

TEST(ColumnStore, ALongColumnLiesInHugePagesAndGoesBackToTheHeapWhenSmall)
{
    // Hundreds of thousands of rows: the column's texts are over ten megabytes, past where a
    // column's block asks for huge pages.
    constexpr int kRows = 300000;
    model::ColumnStore big(kRows, 1);
    for (int r = 0; r < kRows; ++r)
        big.set(r, 0, QStringLiteral("東京都千代田区コード%1").arg(r));
    EXPECT_TRUE(mappingFlags(big.view(kRows - 1, 0).utf16().data()).split(u' ').contains(QStringLiteral("hg")))
        << qPrintable(mappingFlags(big.view(kRows - 1, 0).utf16().data()));
    big.insertRow(0); // the places grow by moving their pages
    big.set(0, 0, u"先頭");
    EXPECT_EQ(big.text(0, 0), QStringLiteral("先頭"));
    EXPECT_EQ(big.text(kRows, 0), QStringLiteral("東京都千代田区コード%1").arg(kRows - 1));

    model::ColumnStore small(3, 1);
    small.set(2, 0, u"小");
    big = small; // each block down to the small table's, on the heap again
    EXPECT_EQ(big.rows(), 3);
    EXPECT_EQ(big.text(2, 0), QStringLiteral("小"));
    EXPECT_TRUE(big.view(0, 0).isEmpty());
    EXPECT_LT(big.bytes(), size_t(64) << 10);
}

TEST(RowStore, ALongLoadOfRowsLiesInHugePages)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer keeps blocks of its own, not in the program's heap";
#else
    constexpr int kRows = 300000;
    model::RowStore cells;
    cells.setColumns(3);
    for (int r = 0; r < kRows; ++r) {
        const QString a = QString::number(r), b = QStringLiteral("名前%1").arg(r);
        const QStringView row[] = {a, b, u"東京都"};
        cells.appendRow(row, 3);
    }
    cells.fitRows();
    const void *late = cells.rowTexts(kRows - 10).data();
    EXPECT_TRUE(mappingFlags(late).split(u' ').contains(QStringLiteral("hg"))) << qPrintable(mappingFlags(late));
    EXPECT_EQ(cells.text(kRows - 10, 1), QStringLiteral("名前%1").arg(kRows - 10));
#endif
}

// A big block starts on a huge page's edge, made or grown (moved, when what follows it is taken),
// so that all of it can lie in huge pages; its content goes with it.
TEST(BigBlocks, ABlockStartsOnAHugePagesEdgeMadeOrGrown)
{
    constexpr size_t kHuge = size_t(2) << 20;
    std::vector<std::pair<void *, size_t>> blocks;
    size_t room = 0;
    void *p = model::bigAllocate(3 << 20, room);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(quintptr(p) % kHuge, 0u);
    EXPECT_GE(room, size_t(3) << 20);
    static_cast<char *>(p)[12345] = 'q';
    for (int k = 0; k < 6; ++k) {
        size_t other = 0;
        void *o = model::bigAllocate(1 << 20, other); // takes the addresses around, maybe right after
        ASSERT_NE(o, nullptr);
        blocks.emplace_back(o, other);
        p = model::bigResize(p, room + (size_t(5) << 20), room);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(quintptr(p) % kHuge, 0u) << k;
        EXPECT_EQ(static_cast<char *>(p)[12345], 'q') << k;
        EXPECT_EQ(static_cast<char *>(p)[room - 1], 0) << k;
    }
    model::bigFree(p, room);
    for (const auto &[o, size] : blocks)
        model::bigFree(o, size);
}

// A block told the size from which it asks for huge pages lies in small pages below it, made or
// grown, and in huge pages once grown to it: a smaller one would take a whole huge page for the
// last few bytes it holds, which a table of many short columns pays once a column.
TEST(BigBlocks, ABlockToldWhereHugePagesStartAsksForThemOnlyThere)
{
    const auto huge = [](const void *p) { return mappingFlags(p).split(u' ').contains(QStringLiteral("hg")); };
    constexpr size_t kFrom = size_t(8) << 20;
    size_t room = 0;
    void *p = model::bigAllocate(3 << 20, room, kFrom);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(huge(p)) << qPrintable(mappingFlags(p));
    static_cast<char *>(p)[12345] = 'q';
    p = model::bigResize(p, size_t(5) << 20, room, kFrom);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(huge(p)) << qPrintable(mappingFlags(p));
    p = model::bigResize(p, size_t(9) << 20, room, kFrom);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(huge(p)) << qPrintable(mappingFlags(p));
    EXPECT_EQ(static_cast<char *>(p)[12345], 'q');
    size_t untold = 0;
    void *always = model::bigAllocate(3 << 20, untold); // as the rows of a list box ask
    ASSERT_NE(always, nullptr);
    EXPECT_TRUE(huge(always)) << qPrintable(mappingFlags(always));
    model::bigFree(always, untold);
    model::bigFree(p, room);
}
