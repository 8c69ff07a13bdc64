// Cells whose characters all lie in their column's page (Latin-1, or the kana's) kept a byte a character in the single-line store, beside cells kept in UTF-16 in the same row: read back as written through every write and every
// column or row command, with their marks; a write that runs out of memory leaves the
// table as it was; and the bytes a cell costs. Also the store's roads taken through the table:
// columns moved whole or not at all, and rows sorted into the order they have staying put.
#include "model/AllocationFault.h"
#include "model/ColumnOrder.h"
#include "model/RowStore.h"
#include "NumberedRows.h"
#include "model/RowTable.h"
#include "RowTableState.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <algorithm>
#include <new>
#include <numeric>
#include <string>
#include <vector>

namespace {

// The kinds of rows a list holds, each a row of four cells.
struct RowKind {
    const char *name;
    QStringList texts;
};

std::vector<RowKind> rowKinds()
{
    // The limit counts units: a text of bytes passes it at twice as many characters.
    const int limit = int(model::RowStore::kNarrowLimit);
    const QString longAscii(2 * limit + 5, QLatin1Char('x'));
    const QString longLatin1 = QString(2 * limit + 2, QChar(u'é')) + QStringLiteral("z");
    return {
        {"all ASCII", {QStringLiteral("10000001"), QStringLiteral("2024-01-05"), QStringLiteral("1"), QStringLiteral("abc")}},
        {"Latin-1 with é", {QStringLiteral("café"), QStringLiteral("ÿ"), QStringLiteral("naïve"), QStringLiteral("é")}},
        {"mixed with Japanese", {QStringLiteral("山田　太郎"), QStringLiteral("03-1234-5678"), QStringLiteral("東京都1-2"), QStringLiteral("x")}},
        {"long ASCII past the narrow limit", {longAscii, QStringLiteral("ab"), QString(), QStringLiteral("名")}},
        {"long Latin-1 beside Japanese", {QStringLiteral("日本"), longLatin1, QStringLiteral("é"), QString()}},
        {"empty", {QString(), QString(), QString(), QString()}},
        {"ending in U+0000", {QString(QChar(0)), QStringLiteral("ab") + QChar(0), QStringLiteral("abc") + QChar(0), QStringLiteral("a")}},
        {"readings in kana", {QStringLiteral("ヤマダ　タロウ"), QStringLiteral("やまだ"), QStringLiteral("アイ"), QStringLiteral("スズキ・イチロー")}},
        {"kana edges", {QStringLiteral("アイウ　"), QString(QChar(1)) + QStringLiteral("abc"), QStringLiteral("カナとLatin"), QStringLiteral("「カナ」")}},
        {"long kana past the narrow limit", {QString(2 * limit + 5, QChar(u'ア')), QStringLiteral("1"), QStringLiteral("名"), QString()}},
    };
}

// How a text is expected to be kept in a column of Latin-1 ('l') or of the kana's page ('k'):
// a byte a character where all its characters lie in that page ('l', whatever its characters,
// U+0000 among them; 'k', U+3000-U+30FF but U+3040, and the ASCII space), else 'w', UTF-16.
char expectedForm(const QString &t, char page = 'l')
{
    if (t.isEmpty())
        return 'w';
    const auto inPage = [page](QChar c) {
        const char16_t u = c.unicode();
        return page == 'k' ? u == u' ' || ((u & 0xff00) == 0x3000 && u != 0x3040) : u < 0x100;
    };
    if (std::all_of(t.begin(), t.end(), inPage))
        return page;
    return 'w';
}

// The row of the kind of this name (its first, plain one).
int kindRow(const std::vector<RowKind> &kinds, const char *name)
{
    for (size_t i = 0; i < kinds.size(); ++i)
        if (qstrcmp(kinds[i].name, name) == 0)
            return int(i);
    return -1;
}

char formOf(model::CellView v)
{
    switch (v.form()) {
    case model::CellView::Form::Latin1:
        return 'l';
    case model::CellView::Form::Kana:
        return 'k';
    case model::CellView::Form::Utf16:
        break;
    }
    return 'w';
}

// A table of every kind of row, each kind twice: once plain, once with a mark in its second
// cell.
void fillKinds(model::RowTable &t, const std::vector<RowKind> &kinds)
{
    t.setColumnCount(4);
    for (int twice = 0; twice < 2; ++twice)
        for (const RowKind &k : kinds) {
            const QStringView v[] = {k.texts[0], k.texts[1], k.texts[2], k.texts[3]};
            t.appendRows(v, 1, 4, 0);
            if (twice) {
                const int r = t.rows() - 1;
                t.setCheck(r, 1, true);
            }
        }
}

// Texts and marks against what was written, and each text kept in its form, every column's
// page being page.
void expectCells(const model::RowTable &t, const QStringList &want, const char *step, char page)
{
    SCOPED_TRACE(step);
    ASSERT_EQ(cellState(t), want);
    for (int r = 0; r < t.rows(); ++r)
        for (int c = 0; c < t.columns(); ++c) {
            const model::CellView v = t.textView(r, c);
            EXPECT_EQ(formOf(v), expectedForm(v.toString(), page)) << r << "," << c;
        }
}

// Every kind of row in columns of Latin-1 (their first text a number) and in columns of the
// kana's page (their first text a reading, its row since removed: a column keeps its page).
class RowStoreBytesInColumns : public testing::TestWithParam<char> {};

TEST_P(RowStoreBytesInColumns, EveryKindOfRowReadsBackThroughTheWritesAndCommands)
{
    const char page = GetParam();
    const std::vector<RowKind> kinds = rowKinds();
    model::RowTable t;
    if (page == 'k') {
        t.setColumnCount(4);
        const QString reading = QStringLiteral("ヨミ");
        const QStringView v[] = {reading, reading, reading, reading};
        t.appendRows(v, 1, 4, 0);
    }
    fillKinds(t, kinds);
    if (page == 'k')
        t.removeRows(0, 1);
    const auto expectCells = [&t, page](const QStringList &want, const char *step) {
        ::expectCells(t, want, step, page);
    };
    const int n = int(kinds.size());
    QStringList want = cellState(t);
    for (int r = 0; r < 2 * n; ++r)
        for (int c = 0; c < 4; ++c)
            ASSERT_EQ(want[r * 4 + c].section(u'|', 0, 0), kinds[size_t(r % n)].texts[c]) << r << "," << c;
    expectCells(want, "written");

    // A narrow cell made wide, a wide one narrow, one the same length in the other form, and
    // texts of the same units in the same form written where they lie.
    const auto write = [&](int r, int c, const QString &text) {
        t.setText(r, c, text);
        QString &cell = want[r * 4 + c];
        cell = text + cell.mid(cell.indexOf(u'|'));
    };
    write(0, 0, QStringLiteral("1000000名"));
    write(2, 0, QStringLiteral("yamada"));
    write(1, 2, QStringLiteral("naïvé"));
    write(n, 1, QStringLiteral("20"));
    write(n, 2, QStringLiteral("日"));
    write(n + 1, 1, QStringLiteral("Ā"));
    write(n + 3, 0, QStringLiteral("short"));
    // Kana in place of kana of as many units, of Latin-1 of as many units, and the other way.
    const int kana = kindRow(kinds, "readings in kana");
    write(kana, 0, QStringLiteral("サトウ　ハナコ"));
    write(kana, 3, QStringLiteral("abcdefg"));
    write(0, 3, QStringLiteral("アイウ"));
    write(n + kana, 1, QStringLiteral("ヤマ"));
    expectCells(want, "cells written");

    // A sort: the rows in reverse.
    std::vector<int> order(size_t(t.rows()));
    std::iota(order.rbegin(), order.rend(), 0);
    t.permuteRows(order);
    QStringList sorted;
    for (int r = t.rows(); r-- > 0;)
        sorted += want.mid(r * 4, 4);
    want = sorted;
    expectCells(want, "sorted");

    // Texts and marks move between columns.
    const std::vector<int> src = model::moveOrder(4, 0, 3);
    t.permuteColumnCells(src);
    QStringList moved = want;
    for (int r = 0; r < t.rows(); ++r)
        for (int c = 0; c < 4; ++c)
            moved[r * 4 + c] = want[r * 4 + src[size_t(c)]];
    want = moved;
    expectCells(want, "columns moved");

    // A column inserted, then another removed: the texts and marks move.
    ASSERT_TRUE(t.insertColumnCells(1));
    QStringList wider;
    for (int r = 0; r < t.rows(); ++r) {
        const QStringList row = want.mid(r * 4, 4);
        for (int c = 0; c < 5; ++c)
            wider << (c == 1 ? QStringLiteral("|") : row[c < 1 ? c : c - 1]);
    }
    want = wider;
    expectCells(want, "column inserted");
    t.removeColumnCells(3);
    QStringList narrower;
    for (int r = 0; r < t.rows(); ++r) {
        const QStringList row = want.mid(r * 5, 5);
        for (int c = 0; c < 4; ++c)
            narrower << row[c < 3 ? c : c + 1];
    }
    want = narrower;
    expectCells(want, "column removed");
}

INSTANTIATE_TEST_SUITE_P(Pages, RowStoreBytesInColumns, testing::Values('l', 'k'),
                         [](const testing::TestParamInfo<char> &i) {
                             return std::string(i.param == 'k' ? "Kana" : "Latin1");
                         });

// A write that turns a cell of bytes into a wide one, or makes a row longer than one unit an end
// holds, with memory running out at each allocation in turn: the table as it was each time, and
// the write through in the end.
TEST(RowStoreBytes, AWideningWriteChangesTheCellOrNothingWhenMemoryRunsOut)
{
    struct Case {
        const char *name;
        int row, column;
        QString text;
    };
    const std::vector<RowKind> kinds = rowKinds();
    const int n = int(kinds.size());
    const Case cases[] = {
        {"an ASCII cell made Japanese", 0, 1, QStringLiteral("二〇二四年")},
        {"a Latin-1 cell made longer and wide", n + 1, 1, QStringLiteral("ÿ€")},
        {"a short row made longer than the narrow limit", n, 3, QString(2 * int(model::RowStore::kNarrowLimit) + 1, QChar(u'é'))},
        {"an empty row given a wide text", kindRow(kinds, "empty"), 2, QStringLiteral("空")},
        {"a reading given a kanji", kindRow(kinds, "readings in kana"), 0, QStringLiteral("ヤマダ　太郎")},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        model::RowTable t;
        fillKinds(t, kinds);
        const QStringList before = cellState(t);
        bool through = false;
        int failures = 0;
        for (int i = 0; i < 20 && !through; ++i) {
            model::testing::failAllocationAt(i);
            try {
                t.setText(k.row, k.column, k.text);
                through = true;
            } catch (const std::bad_alloc &) {
                ++failures;
            }
            model::testing::failAllocationAt(-1);
            if (!through) {
                ASSERT_EQ(cellState(t), before) << "with allocation " << i << " failing";
            }
        }
        ASSERT_TRUE(through);
        EXPECT_GE(failures, 1);
        QStringList after = before;
        QString &cell = after[k.row * 4 + k.column];
        cell = k.text + cell.mid(cell.indexOf(u'|'));
        EXPECT_EQ(cellState(t), after);
        EXPECT_EQ(formOf(t.textView(k.row, k.column)), expectedForm(k.text));
    }
}

// A cell of bytes rewritten one character longer or shorter at a time, in a row of each head's
// form and as its first, a middle and its last cell: every length, odd or even, with U+0000 at
// its end or not, reads back whole, and the cells beside it stay as they were; a column inserted
// and removed before it leaves it so.
TEST(RowStoreBytes, ACellOfBytesReadsBackAtEveryLength)
{
    const int narrowLimit = int(model::RowStore::kNarrowLimit);
    struct Case {
        const char *name;
        QString beside; // the other cells' text
    };
    const Case cases[] = {
        {"short row", QStringLiteral("ab")},
        {"narrow row", QString(60, QLatin1Char('n')) + QStringLiteral("日")},
        {"wide row", QString(narrowLimit, QChar(u'長'))},
    };
    const QString grown = QStringLiteral("0123456789") + QChar(0) + QStringLiteral("x") + QChar(0);
    for (const Case &k : cases) {
        for (const int column : {0, 1, 3}) {
            SCOPED_TRACE(testing::Message() << k.name << ", column " << column);
            model::RowStore cells;
            cells.setColumns(4);
            const QStringView row[4] = {k.beside, k.beside, k.beside, k.beside};
            cells.appendRow(row, 4);
            cells.appendRow(row, 4);
            std::vector<int> lengths;
            for (int len = 0; len <= int(grown.size()); ++len)
                lengths.push_back(len);
            for (int len = int(grown.size()); len >= 0; len -= 3)
                lengths.push_back(len);
            for (const int len : lengths) {
                const QString t = grown.left(len);
                cells.setText(0, column, t);
                ASSERT_EQ(cells.text(0, column), t) << len;
                for (int c = 0; c < 4; ++c) {
                    if (c != column) {
                        ASSERT_EQ(cells.text(0, c), k.beside) << len << " beside, " << c;
                    }
                }
                if (len > 0) {
                    EXPECT_EQ(formOf(cells.textView(0, column)), 'l');
                }
                cells.insertColumn(column);
                ASSERT_EQ(cells.text(0, column + 1), t) << len << " with a column before it";
                ASSERT_EQ(cells.text(0, column), QString());
                cells.removeColumn(column);
                ASSERT_EQ(cells.text(0, column), t) << len << " with that column gone";
                ASSERT_EQ(cells.text(1, column), k.beside);
            }
        }
    }
}

// What a row costs: ASCII and Latin-1 cells a byte a character (whole units), and so readings in
// the kana's page in columns of that page, also with an ASCII space between family and given
// name; other Japanese two.
TEST(RowStoreBytes, ALatin1OrKanaCellCostsAByteACharacter)
{
    constexpr int kRows = 20000, kCols = 4;
    struct Case {
        const char *name;
        QString text;   // each cell's, with one of ten characters after it
        QChar first;    // the first of those
        double perChar; // bytes a character
        double mark;    // bytes a cell before its text
    };
    const Case cases[] = {
        {"ASCII", QStringLiteral("abcdefghij"), QLatin1Char('0'), 1.0, 0},
        {"Latin-1", QStringLiteral("éèêëàâäôöü"), QLatin1Char('0'), 1.0, 0},
        {"kana", QStringLiteral("ヤマダ　ハナコ"), QChar(u'ア'), 1.0, 0},
        {"kana with an ASCII space", QStringLiteral("ヤマダ ハナコ"), QChar(u'ア'), 1.0, 0},
        {"kana with marks and blanks", QStringLiteral("ヤマダ・ハナコー　"), QChar(u'ア'), 1.0, 0},
        {"Japanese", QStringLiteral("東京都千代田区丸の内"), QLatin1Char('0'), 2.0, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        model::RowStore cells;
        cells.setColumns(kCols);
        cells.reserveRows(kRows);
        size_t chars = 0;
        for (int r = 0; r < kRows; ++r) {
            const QString t = k.text + QChar(k.first.unicode() + r % 10);
            const QStringView v[kCols] = {t, t, t, t};
            cells.appendRow(v, kCols);
            chars += kCols * size_t(t.size());
        }
        cells.fitBlocks();
        // Beyond the texts: a unit an end, a handle a row, at most a padding byte a cell, and
        // some slack.
        const double beyond = (2.0 * kCols + 4 + 1.0 * kCols) * kRows + 1024;
        const double texts = k.perChar * double(chars) + k.mark * kCols * kRows;
        EXPECT_LE(double(cells.bytes()), texts + beyond);
        EXPECT_GE(double(cells.bytes()), texts);
        EXPECT_EQ(cells.textView(kRows - 1, 3).toString(), k.text + QChar(k.first.unicode() + (kRows - 1) % 10));
    }
}

// Tricky texts in a column of Latin-1 and one of the kana's page: each reads back as written,
// kept a byte a character only where all of it lies in its column's page, also after the columns
// swap places (each page goes with its texts), a column comes and goes before them, and the
// table is emptied (the first text then tells each page again).
TEST(RowStoreBytes, TrickyTextsReadBackInColumnsOfEitherPage)
{
    const QString texts[] = {
        QStringLiteral("ヤマダ　タロウ"),       // katakana with the ideographic space
        QStringLiteral("やまだ　たろう"),       // hiragana
        QStringLiteral("山田　太郎"),           // kanji
        QStringLiteral("ﾔﾏﾀﾞ ﾀﾛｳ"),             // half-width kana
        QStringLiteral("𠮷野家"),               // a surrogate pair
        QString(),                              // empty
        QString(QChar(0x3000)),                 // the page's first character alone
        QStringLiteral("ヿー"),                 // its last, and the long vowel mark
        QString(QChar(0x2fff)) + QChar(0x3001), // just below the page
        QStringLiteral("ア") + QChar(0x3100),   // just above it
        QStringLiteral("abc"),                  // Latin-1
        QStringLiteral("ヤマダ タロウ"),        // an ASCII space
        // Spaces at the ends and U+3020, whose low byte is the space's; U+3040, whose byte
        // stands for the space in the kana's page; the same past eight and sixteen characters.
        QStringLiteral(" ヤマダ ") + QChar(0x3020),
        QStringLiteral("ヤマ") + QChar(0x3040),
        QStringLiteral("スズキ イチロー スズキ ハナコ") + QChar(0x3020),
        QStringLiteral("スズキ イチロー スズ") + QChar(0x3040) + QStringLiteral("ハナコ"),
        QStringLiteral("アイウ") + QChar(0), // U+0000 at the end
    };
    const int n = int(std::size(texts));
    model::RowStore cells;
    cells.setColumns(2);
    const QString id = QStringLiteral("1"), reading = QStringLiteral("ヨミ");
    const QStringView first[2] = {id, reading};
    cells.appendRow(first, 2);
    for (const QString &t : texts) {
        const QStringView row[2] = {t, t};
        cells.appendRow(row, 2);
    }
    // pages[c]: the page of the column that holds what column c held at first.
    const auto expectTexts = [&](const char *step, const int at[2], const char pages[2]) {
        SCOPED_TRACE(step);
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < 2; ++c) {
                const model::CellView v = cells.textView(r + 1, at[c]);
                const QString &t = texts[r];
                ASSERT_EQ(v.toString(), t) << r << "," << c;
                EXPECT_EQ(formOf(v), expectedForm(t, pages[c])) << r << "," << c;
                // The view reads as the text it holds, whatever its form.
                EXPECT_TRUE(v == model::CellView(QStringView(t))) << r << "," << c;
                EXPECT_EQ(model::CellUtf16(v).view(), t) << r << "," << c;
                EXPECT_EQ(v.mid(1, 2).toString(), t.mid(1, 2)) << r << "," << c;
                for (int i = 0; i < t.size(); ++i)
                    ASSERT_EQ(v.at(i), t.at(i).unicode()) << r << "," << c << " at " << i;
            }
    };
    const int straight[2] = {0, 1}, swapped[2] = {1, 0}, shifted[2] = {1, 2};
    const char pages[2] = {'l', 'k'};
    expectTexts("written", straight, pages);
    // Each text written again in place: the same texts read back.
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < 2; ++c)
            cells.setText(r + 1, c, texts[r]);
    expectTexts("written again", straight, pages);
    cells.permuteTexts({1, 0});
    expectTexts("columns swapped", swapped, pages);
    cells.permuteTexts({1, 0});
    ASSERT_TRUE(cells.insertColumn(0));
    expectTexts("a column before them", shifted, pages);
    cells.removeColumn(0);
    expectTexts("that column gone", straight, pages);
    // Emptied, the table's columns are told their pages again: a reading first in both.
    cells.clear();
    const QStringView readings[2] = {reading, reading};
    cells.appendRow(readings, 2);
    for (const QString &t : texts) {
        const QStringView row[2] = {t, t};
        cells.appendRow(row, 2);
    }
    const char kana[2] = {'k', 'k'};
    expectTexts("emptied and written again", straight, kana);
}

// Columns moved or put in order with memory running out at each allocation in turn: each time the
// cells are exactly as they were, in every row, and the step goes through in the end. The rows
// differ in length, the longest in the middle and some without any cell, so that a pass sizing
// its room row by row would need more of it half-way.
TEST(RowStore, MovingOrOrderingColumnsChangesEveryRowOrNoneWhenMemoryRunsOut)
{
    struct Case {
        const char *name;
        std::vector<int> src; // column c takes what column src[c] held
    };
    const Case cases[] = {
        {"move right", model::moveOrder(4, 0, 3)},
        {"move left", model::moveOrder(4, 3, 1)},
        {"order", {3, 1, 0, 2}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        model::RowTable t;
        t.setColumnCount(4);
        const QString none;
        for (int r = 0; r < 40; ++r) {
            const int len = r % 5 == 4 ? 0 : 1 + (r * 37) % 23 + (r == 21 ? 400 : 0);
            QStringList row;
            for (int c = 0; c < 4; ++c)
                row << QString(QChar(u'a' + c)).repeated(len * (c + 1));
            const QStringView texts[] = {row[0], row[1], row[2], row[3]};
            t.appendRows(texts, 1, 4, 0);
            for (int c = 0; len && c < 4; ++c) {
                t.setCheck(r, c, (r + c) % 3 == 0);
            }
        }
        const QStringList before = cellState(t);
        int failures = 0;
        bool through = false;
        for (int n = 0; n < 50 && !through; ++n) {
            model::testing::failAllocationAt(n);
            try {
                t.permuteColumnCells(k.src);
                through = true;
            } catch (const std::bad_alloc &) {
                ++failures;
            }
            model::testing::failAllocationAt(-1);
            if (!through) {
                ASSERT_EQ(cellState(t), before) << "with allocation " << n << " failing";
            }
        }
        ASSERT_TRUE(through);
        EXPECT_GE(failures, 1) << "the step takes its memory before the first row changes";
        const QStringList after = cellState(t);
        for (int r = 0; r < t.rows(); ++r)
            for (int c = 0; c < 4; ++c) {
                const QString was = before[r * 4 + k.src[size_t(c)]], now = after[r * 4 + c];
                // The text and mark move together.
                EXPECT_EQ(now, was) << r << "," << c;
            }
    }
}

// Sorting rows into the order they have (a column sorted again) leaves their blocks where they
// lie, through the store and through the single-line table alike; the texts' views still hold.
TEST(RowStore, RowsSortedIntoTheOrderTheyHaveStayWhereTheyLie)
{
    constexpr int kRows = 3000;
    std::vector<int> same(kRows);
    std::iota(same.begin(), same.end(), 0);
    for (const bool table : {false, true}) {
        SCOPED_TRACE(table ? "the single-line table" : "the store");
        // The store on its own, or the same rows taken whole by a table.
        model::RowStore store;
        fillNumberedRows(store, kRows);
        model::RowTable t;
        if (table) {
            const int n = store.columns();
            t.takeCells(std::move(store), n, {});
            t.setRowHeight(7, 40);
        }
        const model::RowStore &cells = table ? t.cells() : store;
        const auto bytes = [&] { return table ? t.bytes() : store.bytes(); };
        std::vector<const QChar *> was(kRows);
        for (int r = 0; r < kRows; ++r)
            was[size_t(r)] = cells.rowTexts(r).data();
        const size_t before = bytes();
        table ? t.permuteRows(same) : store.permuteRows(same);
        int moved = 0;
        for (int r = 0; r < kRows; ++r)
            moved += cells.rowTexts(r).data() != was[size_t(r)];
        EXPECT_EQ(moved, 0);
        EXPECT_EQ(bytes(), before);
        if (table) {
            EXPECT_EQ(t.rowHeight(7), 40);
        }
        EXPECT_EQ(cells.text(kRows - 1, 1), QStringLiteral("名前%1").arg(kRows - 1));
    }
}

} // namespace

// Texts of every length up to a few dozen, all Latin-1 (up to ÿ) or all kana, or with one
// character of another page at every place (Ā, the first past Latin-1; あ; a high surrogate; a
// Latin-1 letter; the ideographic space): each is kept in its form and reads
// back as written, however the store looks at it eight or sixteen at a time.
TEST(RowStoreBytes, EveryLengthAndEveryPlaceOfAWideCharacter)
{
    std::vector<QString> texts;
    for (int n = 1; n <= 40; ++n) {
        QString latin1, kana;
        for (int i = 0; i < n; ++i) {
            latin1 += QChar(char16_t(i % 3 == 0 ? u'ÿ' : u'a' + i % 26));
            kana += QChar(char16_t(i % 3 == 0 ? u'ー' : u'ァ' + i % 80));
        }
        for (const auto &[base, others] : {std::pair{latin1, std::vector<char16_t>{u'\u0100', u'あ', char16_t(0xd800)}},
                                           std::pair{kana, std::vector<char16_t>{u'a', u'漢', u'\u3000', char16_t(0xd800)}}}) {
            texts.push_back(base);
            for (const char16_t other : others)
                for (int at = 0; at < n; ++at) {
                    QString t = base;
                    t[at] = QChar(other);
                    texts.push_back(t);
                }
        }
    }
    model::RowTable t;
    t.setColumnCount(3);
    for (size_t i = 0; i < texts.size(); i += 3) {
        const QStringView v[] = {texts[i], i + 1 < texts.size() ? QStringView(texts[i + 1]) : QStringView(),
                                 i + 2 < texts.size() ? QStringView(texts[i + 2]) : QStringView()};
        t.appendRows(v, 1, 3, 0);
    }
    // Each column's page is told by its first text: the kana's where all of it lies there.
    char pages[3];
    for (int c = 0; c < 3; ++c)
        pages[c] = expectedForm(texts[size_t(c)], 'k') == 'k' ? 'k' : 'l';
    ASSERT_EQ(std::string(pages, 3), "llk"); // "ÿ", "Ā", "あ"
    for (size_t i = 0; i < texts.size(); ++i) {
        const model::CellView v = t.textView(int(i / 3), int(i % 3));
        ASSERT_EQ(v.toString(), texts[i]) << i;
        EXPECT_EQ(formOf(v), expectedForm(texts[i], pages[i % 3])) << i;
    }
}
