// A cell handed to the writer one byte a character (Latin-1) is saved as the same bytes as its
// UTF-16 form, and a cell as the single-line store keeps it as the text it holds.

#include "docfile/DocumentFile.h"
#include "model/CellView.h"
#include "model/RowStore.h"

#include <QString>
#include <iterator>
#include <vector>
#include <gtest/gtest.h>

namespace {

docfile::Document narrowWriteDocument(const std::vector<QByteArray> &latin1, bool narrow)
{
    docfile::Document d;
    d.cellText = [latin1, narrow](int32_t r, int32_t) -> model::CellView {
        const QByteArray &b = latin1[size_t(r)];
        static thread_local std::vector<QString> wide;
        if (narrow)
            return model::CellView(QLatin1String(b.constData(), b.size()));
        wide.resize(latin1.size());
        wide[size_t(r)] = QString::fromLatin1(b);
        return model::CellView(wide[size_t(r)]);
    };
    d.resize(1, int32_t(latin1.size()));
    d.rinfo = {0};
    d.headings = {QStringLiteral("a")};
    d.colours = {0};
    d.rowHeights.fill(18, int32_t(latin1.size()));
    return d;
}

TEST(NarrowCellWrite, SavesTheBytesOfTheWideForm)
{
    // Plain ASCII, Latin-1 beyond ASCII (é, ×, a no-break space), empty, and one long text.
    std::vector<QByteArray> cells = {"A-00017", "2024/03/05", "caf\xe9", "3\xd7"
                                                                         "4",
                                     "\xa0", "",
                                     QByteArray(300, 'z'), "\"q,uo\"te"};
    // Every length to past two words of eight bytes, with one byte past ASCII at every place.
    for (int n = 1; n <= 20; ++n)
        for (int at = 0; at < n; ++at) {
            QByteArray b(n, 'k');
            b[at] = char(0xe9);
            cells.push_back(b);
        }
    QList<docfile::Unmappable> badWide, badNarrow;
    const QByteArray wide = docfile::write(narrowWriteDocument(cells, false), &badWide);
    const QByteArray narrow = docfile::write(narrowWriteDocument(cells, true), &badNarrow);
    ASSERT_FALSE(wide.isEmpty());
    EXPECT_EQ(narrow, wide);
    EXPECT_EQ(badNarrow.size(), badWide.size());
}

// A view takes two words, as QAnyStringView does: its form rides in its size.
static_assert(sizeof(model::CellView) == 2 * sizeof(void *));

TEST(NarrowCellWrite, ViewsCompareAndWidenAcrossForms)
{
    const model::CellView narrow(QLatin1String("caf\xe9 3\xd7"
                                               "4"));
    const QString wide = QStringLiteral(u"café 3×4");
    EXPECT_TRUE(narrow == model::CellView(wide));
    EXPECT_FALSE(narrow == model::CellView(QStringLiteral(u"cafe 3×4")));
    EXPECT_EQ(narrow.toString(), wide);
    EXPECT_EQ(QStringView(model::CellUtf16(narrow)), QStringView(wide));
    EXPECT_EQ(narrow.mid(5).toString(), QStringLiteral(u"3×4"));
    EXPECT_EQ(narrow.mid(2, 2).toString(), QStringLiteral(u"fé"));
    EXPECT_EQ(narrow.mid(7, 9).toString(), QStringLiteral(u"4"));
    EXPECT_EQ(narrow.at(3), u'é');
    QString out = QStringLiteral("<");
    out += narrow;
    EXPECT_EQ(out, QStringLiteral(u"<café 3×4"));
    const QString longText(600, u'x');
    const QByteArray longBytes(600, 'x');
    const model::CellUtf16 widened(model::CellView(QLatin1String(longBytes.constData(), longBytes.size())));
    EXPECT_EQ(widened.view(), QStringView(longText));
}

TEST(NarrowCellWrite, ReadingsAsTheStoreKeepsThemSaveAsTheirWideForm)
{
    // Readings (one with an ASCII space, kept in the page by a byte of its own), and one with a
    // character Shift-JIS lacks (ヷ), which is substituted and reported alike, each read back
    // from the single-line store in the form it keeps.
    const QString readings[] = {QStringLiteral(u"ヤマダ　タロウ"), QStringLiteral(u"ヤマダ タロウ・ー"),
                                QStringLiteral(u"ヷカ　カナ")};
    model::RowStore store;
    store.setColumns(1);
    for (const QString &r : readings) {
        const QStringView v(r);
        store.appendRow(&v, 1);
    }
    int reported = 0;
    for (int i = 0; i < int(std::size(readings)); ++i) {
        const QString &wide = readings[i];
        SCOPED_TRACE(wide.toStdString());
        const model::CellView kept = store.textView(i, 0);
        ASSERT_EQ(kept.form(), model::CellView::Form::Kana);
        ASSERT_TRUE(kept == model::CellView(wide));
        const auto document = [&](bool narrow) {
            docfile::Document d;
            d.cellText = [&, narrow](int32_t, int32_t) { return narrow ? kept : model::CellView(wide); };
            d.resize(1, 1);
            d.rinfo = {0};
            d.headings = {QStringLiteral("a")};
            d.colours = {0};
            d.rowHeights.fill(18, 1);
            return d;
        };
        QList<docfile::Unmappable> badWide, badNarrow;
        const QByteArray fromWide = docfile::write(document(false), &badWide);
        ASSERT_FALSE(fromWide.isEmpty());
        EXPECT_EQ(docfile::write(document(true), &badNarrow), fromWide);
        ASSERT_EQ(badNarrow.size(), badWide.size());
        reported += int(badWide.size());
        if (!badWide.isEmpty()) {
            EXPECT_EQ(badNarrow.front().character, badWide.front().character);
        }
    }
    EXPECT_EQ(reported, 1);
}

} // namespace
