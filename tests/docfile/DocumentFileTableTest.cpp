// A read document put into a table: the table takes the rows' heights before the cells come in,
// and the document's own list of them is let go then, so that a load of a million rows does not
// hold the heights twice at its fullest moment.
#include "docfile/DocumentFile.h"
#include "docfile/DocumentFileTable.h"
#include "model/ColumnTable.h"
#include "model/CellView.h"

#include <QBuffer>
#include <QString>
#include <gtest/gtest.h>

namespace {

// A multi-line table that notes what the document still holds of its heights when the first
// row's cells arrive.
class WatchedTable : public model::ColumnTable {
public:
    const docfile::Document *doc = nullptr;
    qsizetype heightsHeldAtCells = -1;
    void loadRow(int r, const QStringView *texts, int n) override
    {
        if (r == 0)
            heightsHeldAtCells = doc->rowHeights.capacity();
        ColumnTable::loadRow(r, texts, n);
    }
};

} // namespace

TEST(DocumentFileTable, TheDocumentsRowHeightsGoBeforeItsCellsComeIn)
{
    constexpr int32_t kRows = 3000;
    // One height for every row, as a loaded table mostly has, and rows of their own heights.
    for (const bool oneHeight : {true, false}) {
        SCOPED_TRACE(oneHeight ? "one height" : "heights of their own");
        docfile::Document in;
        in.cellText = [](int32_t r, int32_t c) {
            static QString text;
            text = QStringLiteral("行%1の%2").arg(r).arg(c);
            return QStringView(text);
        };
        in.resize(2, kRows);
        in.rinfo = {0, 0};
        in.headings = {QStringLiteral("名前"), QStringLiteral("備考")};
        in.colours = {0, 0};
        for (int32_t r = 0; r < kRows; ++r)
            in.rowHeights[r] = oneHeight ? 18 : 18 + r % 5;
        QByteArray bytes = docfile::write(in);
        QBuffer file(&bytes);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        docfile::Document doc;
        ASSERT_TRUE(docfile::readFrom(file, doc));
        ASSERT_EQ(doc.rows(), kRows);
        EXPECT_EQ(doc.sameHeight.has_value(), oneHeight);

        WatchedTable t;
        t.doc = &doc;
        ASSERT_TRUE(docfile::fillTable(std::move(doc), t));
        EXPECT_EQ(t.heightsHeldAtCells, 0);
        ASSERT_EQ(t.rows(), kRows);
        for (const int32_t r : {0, 1, 2, 1234, kRows - 1}) {
            EXPECT_EQ(t.rowHeight(r), oneHeight ? 18 : 18 + r % 5) << r;
            EXPECT_EQ(t.text(r, 1), QStringLiteral("行%1の1").arg(r)) << r;
        }
    }
}
