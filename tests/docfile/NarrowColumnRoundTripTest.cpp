// A document read into the multi-line table, whose ASCII and Latin-1 columns it keeps one byte a
// character, saves the same bytes it was read from.
#include "docfile/DocumentFile.h"
#include "docfile/DocumentFileTable.h"
#include "model/ColumnTable.h"
#include "model/CellView.h"

#include <QBuffer>
#include <QString>
#include <gtest/gtest.h>

namespace {

// Row r's text of column c: an ID, a Latin-1 price, a name, a long ASCII note now and then, and a
// column that turns wide far down.
QString roundTripCellText(int32_t r, int32_t c)
{
    switch (c) {
    case 0:
        return QStringLiteral("A-%1").arg(r * 7919 % 100000, 5, 10, QChar(u'0'));
    case 1:
        return r % 3 ? QStringLiteral("%1 × 2 é").arg(r) : QString();
    case 2:
        return QStringLiteral("山田%1").arg(r);
    case 3:
        return r % 97 == 5 ? QString(300 + r % 7, QChar(u'a' + r % 26)) : QStringLiteral("n%1").arg(r);
    default:
        return r == 2500 ? QStringLiteral("東京") : QString::number(r);
    }
}

} // namespace

TEST(NarrowColumnRoundTrip, ATableReadAndSavedGivesTheSameBytes)
{
    constexpr int32_t kRows = 3000, kCols = 5;
    docfile::Document in;
    in.cellText = [](int32_t r, int32_t c) {
        static QString text;
        text = roundTripCellText(r, c);
        return QStringView(text);
    };
    in.resize(kCols, kRows);
    in.rinfo = QList<int32_t>(kCols, 0);
    in.headings = {QStringLiteral("ID"), QStringLiteral("price"), QStringLiteral("名前"), QStringLiteral("note"), QStringLiteral("x")};
    in.colours = QList<int32_t>(kCols, 0);
    in.rowHeights.fill(18, kRows);
    const QByteArray bytes = docfile::write(in);
    ASSERT_FALSE(bytes.isEmpty());

    QByteArray copy = bytes;
    QBuffer file(&copy);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    docfile::Document doc;
    ASSERT_TRUE(docfile::readFrom(file, doc));
    model::ColumnTable t;
    ASSERT_TRUE(docfile::fillTable(std::move(doc), t));
    ASSERT_EQ(t.rows(), kRows);
    EXPECT_EQ(t.textView(1, 0).form(), model::CellView::Form::Latin1);
    EXPECT_EQ(t.textView(1, 1).form(), model::CellView::Form::Latin1);

    docfile::Document out;
    out.cellText = [&t](int32_t r, int32_t c) { return t.textView(r, c); };
    out.resize(kCols, kRows);
    out.rinfo = in.rinfo;
    out.headings = in.headings;
    out.colours = in.colours;
    out.rowHeights.fill(18, kRows);
    EXPECT_EQ(docfile::write(out), bytes);
}
