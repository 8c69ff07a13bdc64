// The page graphics over a real painter: dashes cover whole units, and a copied picture shows
// only its window. The fonts texts print in.
#include "printing/PrintGraphics.h"
#include "printing/PrintRenderers.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <gtest/gtest.h>
#include <utility>

using namespace printing;

namespace {
bool black(const QImage &img, int x, int y)
{
    return img.pixelColor(x, y) == QColor(0, 0, 0);
}
} // namespace

TEST(PainterGraphics, DashesCoverTheirUnitsOnPaper)
{
    QImage img(100, 60, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        PainterGraphics g(p);
        PrintFileDotLine(g, 10, 20, 6, 3);
    }
    struct Px { int x, y; bool on; };
    for (const Px &k : {Px{10, 20, true}, Px{11, 20, true}, Px{12, 20, false}, Px{13, 20, true},
                        Px{16, 23, true}, Px{17, 23, true}, Px{18, 23, false}, Px{10, 22, false},
                        Px{10, 24, true}, Px{16, 21, true}, Px{14, 22, false}})
        EXPECT_EQ(black(img, k.x, k.y), k.on) << k.x << "," << k.y;
}

TEST(PainterGraphics, ACopiedPictureShowsOnlyItsWindow)
{
    PrintPicture pic(100, 20);
    pic.DrawLine(0, 5, 99, 5);
    pic.setTextSize(30);
    QImage img(200, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        PainterGraphics g(p);
        g.setTextSize(9);
        g.DrawPicture(pic, 50, 40, 30, 20, 10, 0, 30, 20);
        EXPECT_EQ(g.textSize(), 9); // the page's own text state is left alone
    }
    for (int x = 50; x < 80; ++x)
        EXPECT_TRUE(black(img, x, 45)) << x;
    EXPECT_FALSE(black(img, 49, 45));
    EXPECT_FALSE(black(img, 80, 45));
}

TEST(PainterGraphics, PictureIntoPictureKeepsTheClipOfBoth)
{
    PrintPicture scratch(50, 20);
    scratch.DrawString(QStringLiteral("text"), 0, 15);
    PrintPicture strip(300, 20);
    strip.DrawPicture(scratch, 280, 0, 50, 20, 0, 0, 50, 20);
    ASSERT_EQ(strip.ops().size(), 1u);
    EXPECT_EQ(strip.ops()[0].clip, QRect(280, 0, 20, 20)); // cut by the strip's edge
    EXPECT_EQ(strip.ops()[0].at, QPoint(280, 15));
    PrintPicture page(578, 793);
    page.DrawPicture(strip, 46, 50, 518, 693, 270, 0, 518, 693);
    ASSERT_EQ(page.ops().size(), 1u);
    EXPECT_EQ(page.ops()[0].clip, QRect(56, 50, 20, 20));
    EXPECT_EQ(page.ops()[0].at, QPoint(56, 65));
}

TEST(PainterGraphics, ACopysTextClipLeavesTheFramesAroundItWhole)
{
    // A cell's text copied into a narrow window, then its frame: the frame shows whole.
    PrintPicture scratch(100, 20);
    scratch.DrawString(QStringLiteral("text"), 0, 15);
    PrintPicture rows(200, 40);
    rows.DrawPicture(scratch, 10, 0, 20, 20, 0, 0, 20, 20);
    rows.DrawLine(0, 30, 199, 30);
    QImage img(300, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        PainterGraphics g(p);
        g.DrawPicture(rows, 50, 10, 200, 40, 0, 0, 200, 40);
        g.DrawLine(0, 60, 299, 60); // the page's own drawing after the copy is not cut either
    }
    for (int x : {50, 100, 249})
        EXPECT_TRUE(black(img, x, 40)) << x;
    EXPECT_FALSE(black(img, 250, 40));
    for (int x : {0, 150, 299})
        EXPECT_TRUE(black(img, x, 60)) << x;
}

TEST(PainterGraphics, AViewShiftsAndClipsWhatFollows)
{
    QImage img(100, 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        PainterGraphics g(p);
        g.setView(-30, QRect(10, 0, 50, 40));
        g.DrawLine(0, 5, 99, 5);   // shows from 10 to 59 only
        g.DrawLine(40, 0, 40, 30); // moved to x 10
        g.clearView();
        g.DrawLine(0, 35, 99, 35);
    }
    EXPECT_FALSE(black(img, 9, 5));
    EXPECT_TRUE(black(img, 10, 5));
    EXPECT_TRUE(black(img, 59, 5));
    EXPECT_FALSE(black(img, 60, 5));
    EXPECT_TRUE(black(img, 10, 20));
    EXPECT_FALSE(black(img, 40, 20));
    EXPECT_TRUE(black(img, 0, 35));
    EXPECT_TRUE(black(img, 99, 35));
}

namespace {

// The glyph a font draws a character with (0: none).
quint32 glyphOf(const QFont &font, char32_t c)
{
    const QList<quint32> g = QRawFont::fromFont(font).glyphIndexesForString(QString::fromUcs4(&c, 1));
    return g.isEmpty() ? 0 : g.front();
}

} // namespace

TEST(PrintFonts, JapaneseTextPrintsInAFaceOfItsKindThatKeepsEveryCharacterApart)
{
    // A printed file's text is read back from its glyphs: a font that draws ～ and 〜, ― and —,
    // or a kanji and its radical with one glyph makes them read back alike.
    const auto listed = [](const char *latin, const char *japanese) {
        const QString j = QString::fromUtf8(japanese);
        return QFontDatabase::families().contains(j) ? j : QString::fromLatin1(latin);
    };
    struct Case {
        QString font;
        bool mincho;
    };
    const Case cases[] = {
        {QStringLiteral("osaka"), false},
        {QStringLiteral("Noto Sans CJK JP"), false},
        {QStringLiteral("Noto Sans Mono CJK JP"), false},
        {listed("IPAPGothic", "IPA Pゴシック"), false},
        {QStringLiteral("Noto Serif CJK JP"), true},
        {listed("IPAMincho", "IPA明朝"), true},
        {listed("IPAPMincho", "IPA P明朝"), true},
    };
    for (const Case &k : cases) {
        TextState s;
        s.font = k.font;
        const QFont f = fontOf(s);
        const QString family = QFontInfo(f).family();
        for (const auto &[a, b] : {std::pair<char32_t, char32_t>{0xFF5E, 0x301C}, {0x2015, 0x2014}, {0x5C71, 0x2F2D}}) {
            ASSERT_NE(glyphOf(f, a), 0u) << k.font.toStdString() << " -> " << family.toStdString();
            EXPECT_NE(glyphOf(f, a), glyphOf(f, b))
                << k.font.toStdString() << " -> " << family.toStdString() << " U+" << std::hex << unsigned(a);
        }
        const bool mincho = family.contains(QStringLiteral("Mincho")) || family.contains(QStringLiteral("明朝"));
        EXPECT_EQ(mincho, k.mincho) << k.font.toStdString() << " -> " << family.toStdString();
    }
    // A font without Japanese keeps its own face, with a Japanese one of its kind behind it; the
    // system's "Sans Serif" is no Mincho.
    for (const auto &[font, mincho] :
         {std::pair{"DejaVu Serif", true}, {"DejaVu Sans", false}, {"Sans Serif", false}}) {
        TextState latin;
        latin.font = QString::fromLatin1(font);
        const QStringList families = fontOf(latin).families();
        if (latin.font.startsWith(QStringLiteral("DejaVu"))) {
            EXPECT_EQ(families.value(0), latin.font);
            EXPECT_EQ(families.size(), 2) << font;
        }
        const QString all = families.join(QLatin1Char(','));
        EXPECT_EQ(all.contains(QStringLiteral("Mincho")) || all.contains(QStringLiteral("明朝")), mincho)
            << font << " " << all.toStdString();
    }
}
