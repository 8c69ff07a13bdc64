/*
 * Tests the colour swatch widget. It paints its colour inside a one-pixel black frame and converts
 * between 24-bit colour codes and QColor in both directions. Once shown, it replaces any prompt
 * with its own fixed one. On a left click it asks for a colour through the testing seam and keeps
 * the old colour when the answer is cancelled.
 */
#include "common/ColourSwatch.h"
#include "fw/Testing.h"
#include "support/TestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

namespace t = fw::testing;

TEST(ColourSwatch, PaintsTheColourInABlackFrame)
{
    // Each case pairs a 0xRRGGBB code with the QColor expected inside the frame.
    struct Case {
        int32_t clr;
        QColor inside;
    } cases[] = {{0xFFFFFF, QColor(255, 255, 255)}, {0, QColor(0, 0, 0)}, {0xEDF3FE, QColor(0xED, 0xF3, 0xFE)}};
    for (const Case &c : cases) {
        ColourSwatch sw;
        sw.resize(25, 20);
        sw.setColour(c.clr);
        const QImage img = testsupport::grab(&sw);
        // On a 25 by 20 swatch the corners (0,0) and (24,19) must be black, while (1,1) and
        // (23,18) already show the colour, so the frame is exactly one pixel wide.
        EXPECT_EQ(img.pixelColor(0, 0), QColor(0, 0, 0));
        EXPECT_EQ(img.pixelColor(24, 19), QColor(0, 0, 0));
        EXPECT_EQ(img.pixelColor(1, 1), c.inside);
        EXPECT_EQ(img.pixelColor(23, 18), c.inside);
        EXPECT_EQ(img.pixelColor(12, 10), c.inside);
    }
}

TEST(ColourSwatch, ConversionsRoundTrip)
{
    // The step of 4099 samples about four thousand codes across the whole 24-bit range, and each
    // must survive colourOf followed by codeOf unchanged.
    for (int32_t v = 0; v < (1 << 24); v += 4099)
        ASSERT_EQ(ColourSwatch::codeOf(ColourSwatch::colourOf(v)), v);
    // Red is the high byte, green the middle byte and blue the low byte: 65536 is 0x010000, so it
    // gives red 1.
    EXPECT_EQ(ColourSwatch::colourOf(65536), QColor(1, 0, 0));
    EXPECT_EQ(ColourSwatch::colourOf(256), QColor(0, 1, 0));
    EXPECT_EQ(ColourSwatch::colourOf(1), QColor(0, 0, 1));
    // A negative code still has to give a usable colour rather than an invalid QColor.
    EXPECT_TRUE(ColourSwatch::colourOf(-1).isValid());
}

TEST(ColourSwatch, OpeningReplacesTheOwnersPrompt)
{
    ColourSwatch sw;
    sw.setPrompt(QStringLiteral("owner's prompt"));
    sw.show();
    // The prompt set before show() is gone afterwards, so whatever setPrompt wrote before opening
    // never reaches the dialog.
    EXPECT_EQ(sw.prompt(), u"色を指定して下さい。");
}

TEST(ColourSwatch, ClickPicksAColourOrKeepsIt)
{
    ColourSwatch sw;
    sw.resize(25, 20);
    sw.show();
    sw.setColour(0x102030);
    // The queued text answers the next dialog the swatch opens, as if the person had typed that
    // colour.
    t::pushText(QStringLiteral("#A0B0C0"));
    QTest::mouseClick(&sw, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(sw.colour(), 0xA0B0C0);
    ASSERT_EQ(t::asked().size(), 1);
    EXPECT_EQ(t::asked()[0].kind, u"color");
    EXPECT_EQ(t::asked()[0].title, u"色を指定して下さい。");
    // The dialog is preset with the current colour written as "#RRGGBB".
    EXPECT_EQ(t::asked()[0].message, u"#102030"); // preset with the current colour
    // The swatch repaints with the picked colour straight after the dialog returns, without any
    // extra update call.
    EXPECT_EQ(testsupport::grab(&sw).pixelColor(5, 5), QColor(0xA0, 0xB0, 0xC0));

    t::pushText(QString(), 0); // cancel
    QTest::mouseClick(&sw, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(sw.colour(), 0xA0B0C0);
}

TEST(ColourSwatch, ShowsAColourWrittenByCodeAtOnce)
{
    ColourSwatch sw;
    sw.resize(25, 20);
    sw.show();
    // A swatch whose colour was never set starts with code 0 and so paints black.
    EXPECT_EQ(testsupport::grab(&sw).pixelColor(12, 10), QColor(0, 0, 0));
    for (const int32_t clr : {0x0000FF, 0xEDF3FE}) {
        sw.setColour(clr);
        EXPECT_EQ(testsupport::grab(&sw).pixelColor(12, 10), ColourSwatch::colourOf(clr));
    }
}
