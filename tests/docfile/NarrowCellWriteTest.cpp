// A cell handed to the writer one byte a character (Latin-1, or the kana's page) is saved as the
// same bytes as its UTF-16 form.

#include "docfile/DocumentFile.h"
#include "model/CellView.h"

#include <QString>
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

TEST(NarrowCellWrite, KanaViewsCompareWidenAndSaveAsTheirWideForm)
{
    // ヤマダ　タロウ, a byte a character in the kana's page (U+3000 is its byte 0).
    const char bytes[] = "\xe4\xde\xc0\x00\xbf\xed\xa6";
    const model::CellView kana = model::CellView::inPage(bytes, 7, model::CellView::kKanaPage);
    const QString wide = QStringLiteral(u"ヤマダ　タロウ");
    EXPECT_FALSE(kana.isWide());
    EXPECT_FALSE(kana.isLatin1());
    EXPECT_EQ(kana.toString(), wide);
    EXPECT_EQ(QStringView(model::CellUtf16(kana)), QStringView(wide));
    EXPECT_TRUE(kana == model::CellView(wide));
    EXPECT_TRUE(model::CellView(wide) == kana);
    EXPECT_TRUE(kana == model::CellView::inPage(bytes, 7, model::CellView::kKanaPage));
    EXPECT_FALSE(kana == model::CellView::inPage(bytes, 7, 0)); // the same bytes in Latin-1
    EXPECT_FALSE(kana == model::CellView(QStringLiteral(u"ヤマダ　タロオ")));
    EXPECT_TRUE(kana.mid(3, 0) == model::CellView(QLatin1String("")));
    EXPECT_EQ(kana.mid(4).toString(), QStringLiteral(u"タロウ"));
    EXPECT_EQ(kana.at(3), u'\u3000');
    QString out = QStringLiteral("<");
    out += kana;
    EXPECT_EQ(out, QStringLiteral(u"<ヤマダ　タロウ"));
    EXPECT_EQ(kana.visit([](auto v) { return v.toString(); }), wide);

    // Saved as the wide form is: a reading, and one with a character Shift-JIS lacks (ヷ), which
    // is substituted and reported alike.
    const char lacking[] = "\xf7\xab\x00\xab\xca";
    const struct {
        model::CellView narrow;
        QString wide;
    } cells[] = {{kana, wide},
                 {model::CellView::inPage(lacking, 5, model::CellView::kKanaPage), QStringLiteral(u"ヷカ　カナ")}};
    int reported = 0;
    for (const auto &cell : cells) {
        SCOPED_TRACE(cell.wide.toStdString());
        const auto document = [&](bool narrow) {
            docfile::Document d;
            d.cellText = [&, narrow](int32_t, int32_t) { return narrow ? cell.narrow : model::CellView(cell.wide); };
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
