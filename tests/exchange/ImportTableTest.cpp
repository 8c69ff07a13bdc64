// The import's table built from text that comes in pieces: the same rows, headings and widest
// line wherever the pieces are cut.
#include "exchange/ImportLoad.h"
#include "model/RowTable.h"

#include <gtest/gtest.h>

using namespace exchange;

namespace {

struct Built {
    QStringList headings;
    QList<QStringList> rows;
    int widest = 0;
    bool operator==(const Built &) const = default;
};

Built build(const QString &text, const ImportOptions &o, qsizetype piece)
{
    ImportTableBuilder b(o);
    qsizetype at = 0;
    do {
        const qsizetype len = std::min(piece, text.size() - at);
        EXPECT_TRUE(b.add(QStringView(text).sliced(at, len), at + len >= text.size()));
        at += len;
    } while (at < text.size());
    const ImportRead r = b.finish(true);
    Built out;
    out.widest = r.widest;
    if (!r.table)
        return out;
    for (int c = 0; c < r.table->columns(); ++c)
        out.headings << r.table->heading(c);
    for (int row = 0; row < r.table->rows(); ++row) {
        QStringList cells;
        for (int c = 0; c < r.table->columns(); ++c)
            cells << r.table->text(row, c);
        out.rows << cells;
    }
    return out;
}

} // namespace

TEST(ImportTable, PiecesCutAnywhereBuildTheSameTable)
{
    QString wide;
    for (int i = 0; i < 70; ++i)
        wide += QString::number(i) + u',';
    const struct {
        const char16_t *text;
        bool header;
        QStringList headings;
        QList<QStringList> rows;
        int widest;
    } cases[] = {
        {u"名前,数\r\nりんご,3\r\nみかん,\"10\"\r\n", true, {"名前", "数"}, {{"りんご", "3"}, {"みかん", "10"}}, 2},
        {u"\uFEFFa,b\rc\r\rd,e,f\n", false, {"0", "1", "2"}, {{"a", "b", ""}, {"c", "", ""}, {"", "", ""}, {"d", "e", "f"}}, 3},
        // The rows widen as they come: the first short, later ones wider, one past the heading.
        {u"h\nx\ny,z\n1,2,3,4,5\n", true, {"h", "", "", "", ""}, {{"x", "", "", "", ""}, {"y", "z", "", "", ""}, {"1", "2", "3", "4", "5"}}, 5},
        // A heading line alone gets one empty row; the heading is wider than any row.
        {u"a,b,c", true, {"a", "b", "c"}, {{"", "", ""}}, 3},
        {u"", false, {}, {}, 0},
        {u"\r\n\n", false, {}, {}, 0},
    };
    for (const auto &k : cases) {
        const QString text = QString::fromUtf16(k.text);
        ImportOptions o;
        o.header = k.header;
        const Built expected{k.headings, k.rows, k.widest};
        for (const qsizetype piece : {1, 2, 3, 7, 1000}) {
            SCOPED_TRACE(text.toStdString() + " piece " + std::to_string(piece));
            EXPECT_EQ(build(text, o, piece), expected);
        }
    }
    // Past 64 fields the table keeps 64 columns and the widest line is counted whole.
    ImportOptions o;
    o.header = false;
    for (const qsizetype piece : {5, 1000}) {
        const Built b = build(QStringLiteral("a\n") + wide + QStringLiteral("\nb,c\n"), o, piece);
        EXPECT_EQ(b.widest, 71);
        ASSERT_EQ(b.rows.size(), 3);
        EXPECT_EQ(b.rows[1].size(), 64);
        EXPECT_EQ(b.rows[1][63], QStringLiteral("63"));
        EXPECT_EQ(b.rows[2].mid(0, 3), (QStringList{"b", "c", ""}));
    }
}
