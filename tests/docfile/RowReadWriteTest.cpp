// A table whose texts the writer reads a row at a time: the same bytes, the same characters
// reported and the same stops as when it reads them a cell at a time. Read so, a long table's
// runs of rows are encoded on two threads by turns; the tables here are long enough for that.

#include "docfile/DocumentFile.h"
#include "model/CellView.h"

#include <QString>
#include <algorithm>
#include <vector>
#include <gtest/gtest.h>

using namespace docfile;

namespace {

// Rows of a plain column, a check-box column and a column of every form of text: ASCII and
// Latin-1 kept a byte a character, Japanese, and characters Shift-JIS lacks now and then. The
// texts can be read a cell or a row at a time; the rows read are counted.
struct LongTable {
    explicit LongTable(int32_t rows)
    {
        for (int32_t r = 0; r < rows; ++r) {
            narrow.push_back(QByteArray::number(r * 7919) + (r % 5 == 0 ? "\xd7"
                                                                          "2"
                                                                        : ""));
            QString w = QStringLiteral("行%1・%2").arg(r).arg(QString(r % 23, QChar(u'あ' + r % 80)));
            if (r % 1777 == 300)
                w += QChar(0x0E01); // no Shift-JIS form
            wide.push_back(w);
        }
        doc.cellText = [this](int32_t r, int32_t c) {
            ++cellsRead;
            return c == 0   ? model::CellView(QLatin1String(narrow[size_t(r)]))
                   : c == 2 ? model::CellView(wide[size_t(r)])
                            : model::CellView();
        };
        doc.resize(3, rows);
        ColumnInfo check;
        check.kind = KindCheck;
        doc.rinfo = {0, check.pack(), 0};
        doc.headings = {QStringLiteral("番号"), QStringLiteral("済"), QStringLiteral("メモ")};
        doc.colours = {0, 0, 0x123456};
        doc.checked.assign(size_t(rows) * 3, 0);
        for (int32_t r = 0; r < rows; ++r) {
            doc.checked[size_t(r) * 3 + 1] = r % 3 == 0;
            doc.rowHeights[r] = 18 + r % 4;
        }
    }
    // The rows read at one call each, a check-box column's text not to be written.
    void readByRow()
    {
        doc.rowText = [this](int32_t r, model::CellView *texts, int32_t n) {
            ++rowsRead;
            ASSERT_EQ(n, 3);
            texts[0] = model::CellView(QLatin1String(narrow[size_t(r)]));
            texts[1] = model::CellView(QStringLiteral("not written"));
            texts[2] = model::CellView(wide[size_t(r)]);
        };
    }
    std::vector<QByteArray> narrow;
    std::vector<QString> wide;
    Document doc;
    int cellsRead = 0;
    int rowsRead = 0;
};

struct Written {
    QByteArray bytes;
    QList<Unmappable> bad;
    WriteResult result;
    int pieces = 0;
};

Written writeWith(const Document &doc, qsizetype piece, int stopAfter = -1, bool atLimit = false)
{
    Written w;
    w.result = writeTo(
        doc,
        [&](QByteArrayView p) {
            w.bytes.append(p);
            return ++w.pieces != stopAfter;
        },
        &w.bad, 20, atLimit, piece);
    return w;
}

void expectSame(const Written &w, const Written &cellByCell)
{
    EXPECT_EQ(w.result.ok(), cellByCell.result.ok());
    EXPECT_EQ(w.result.stopped, cellByCell.result.stopped);
    EXPECT_EQ(w.result.tooLarge, cellByCell.result.tooLarge);
    EXPECT_EQ(w.result.bytes, cellByCell.result.bytes);
    EXPECT_EQ(w.pieces, cellByCell.pieces);
    EXPECT_TRUE(w.bytes == cellByCell.bytes);
    ASSERT_EQ(w.bad.size(), cellByCell.bad.size());
    for (qsizetype i = 0; i < w.bad.size(); ++i) {
        EXPECT_EQ(w.bad[i].row, cellByCell.bad[i].row);
        EXPECT_EQ(w.bad[i].column, cellByCell.bad[i].column);
        EXPECT_EQ(w.bad[i].character, cellByCell.bad[i].character);
    }
}

} // namespace

TEST(RowReadWrite, ATableReadByRowIsTheSameBytesAsReadByCell)
{
    constexpr int32_t kRows = 60000;
    for (const qsizetype piece : {qsizetype(1), qsizetype(4096), kWritePieceBytes}) {
        SCOPED_TRACE(testing::Message() << "pieces of " << piece);
        LongTable t(kRows);
        const Written cellByCell = writeWith(t.doc, piece);
        ASSERT_TRUE(cellByCell.result.ok());
        EXPECT_EQ(cellByCell.result.bytes, cellByCell.bytes.size());
        // Rows far into the table lack a Shift-JIS form, more of them than are reported.
        ASSERT_EQ(cellByCell.bad.size(), 20);
        EXPECT_GT(cellByCell.bad.last().row, 30000);
        EXPECT_EQ(t.cellsRead, 2 * kRows); // the check-box column is not read
        t.readByRow();
        t.cellsRead = 0;
        expectSame(writeWith(t.doc, piece), cellByCell);
        EXPECT_EQ(t.rowsRead, kRows);
        EXPECT_EQ(t.cellsRead, 0);
    }
}

// A piece the file does not take stops the writing there, and no piece follows; a table past
// the largest document stops before its bytes would pass it: where the cell read stops too.
TEST(RowReadWrite, StopsComeWhereTheyComeReadingACellAtATime)
{
    LongTable t(60000);
    const qsizetype all = writeWith(t.doc, 4096).bytes.size();
    // Stops early and late, in the runs of either thread.
    for (const int stopAfter : {40, 130, 700}) {
        SCOPED_TRACE(testing::Message() << "stopped after " << stopAfter << " pieces");
        t.doc.rowText = nullptr;
        const Written stopped = writeWith(t.doc, 4096, stopAfter);
        t.readByRow();
        EXPECT_TRUE(stopped.result.stopped);
        EXPECT_EQ(stopped.pieces, stopAfter);
        expectSame(writeWith(t.doc, 4096, stopAfter), stopped);
    }
    for (const qsizetype limit : {all / 7, all / 2, all - 100}) {
        SCOPED_TRACE(testing::Message() << "at most " << limit << " bytes of " << all);
        setMaxDocumentBytes(limit);
        t.doc.rowText = nullptr;
        const Written large = writeWith(t.doc, 4096, -1, true);
        t.readByRow();
        const Written largeByRow = writeWith(t.doc, 4096, -1, true);
        setMaxDocumentBytes(kMaxDocumentBytes);
        EXPECT_TRUE(large.result.tooLarge);
        EXPECT_LE(large.bytes.size(), limit);
        EXPECT_GT(large.bytes.size(), limit - 8192);
        expectSame(largeByRow, large);
    }
}

// The rows are read where the cells are read in place: a document holding its cells keeps
// writing them, whatever reads a row.
TEST(RowReadWrite, ARowReadWithoutACellReadIsNotUsed)
{
    LongTable t(50);
    Document held = t.doc;
    held.cellText = nullptr;
    held.cells.resize(qsizetype(50) * 3);
    for (int32_t r = 0; r < 50; ++r) {
        held.cells[r * 3] = QLatin1String(t.narrow[size_t(r)]);
        held.cells[r * 3 + 2] = t.wide[size_t(r)];
    }
    const Written cellByCell = writeWith(t.doc, 4096);
    held.rowText = [](int32_t, model::CellView *texts, int32_t n) {
        std::fill(texts, texts + n, model::CellView(QStringLiteral("wrong")));
    };
    expectSame(writeWith(held, 4096), cellByCell);
}
