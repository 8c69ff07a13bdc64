/*
 * Tests the small shared helpers. They cover flag and code conversions in both senses, 24-bit
 * colour codes and hex text, reading and writing bit fields within an int32, and Gregorian month
 * lengths. They also cover double-click timing against a manual tick clock, document recognition
 * by extension or header, reference paths, font row metrics, splitting file names, the settings
 * palette, and the timing trace lines written only in debug mode 2.
 */
#include "common/DoubleClick.h"
#include "common/FileNames.h"
#include "common/FontDescent.h"
#include "common/Globals.h"
#include "common/SettingsInUse.h"
#include "model/ValueCodes.h"
#include "fw/Ticks.h"

#include <QDate>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Globals;

TEST(GlobalsHelpers, BooleanConversions)
{
    // trueIsOne picks the sense of the code: positive codes are true when it is set, and zero or
    // negative codes are true when it is not.
    struct Case {
        int32_t v;
        bool trueIsOne, expect;
    } cases[] = {{0, true, false}, {-5, true, false}, {1, true, true}, {2, true, true},
                 {2, false, false}, {0, false, true}, {-1, false, true}};
    for (const Case &c : cases)
        EXPECT_EQ(codeToFlag(c.v, c.trueIsOne), c.expect) << c.v << " " << c.trueIsOne;
    EXPECT_EQ(flagToCode(true, true), 1);
    EXPECT_EQ(flagToCode(false, true), 0);
    // With trueIsOne false the mapping is inverted, so true is written as 0 and false as 1.
    EXPECT_EQ(flagToCode(true, false), 0);
    EXPECT_EQ(flagToCode(false, false), 1);
    EXPECT_EQ(flagToText(true, true), u"true");
    EXPECT_EQ(flagToText(false, true), u"false");
    EXPECT_EQ(flagToText(true, false), u"false");
    EXPECT_EQ(flagToText(false, false), u"true");
}

TEST(GlobalsHelpers, ColourConversions)
{
    // Each channel is written as two uppercase hex digits, red first, with leading zeros kept: 10
    // becomes "0A".
    EXPECT_EQ(colourToHex(QColor(0, 10, 255)), u"000AFF");
    EXPECT_EQ(colourToHex(QColor(0xED, 0xF3, 0xFE)), u"EDF3FE");
    EXPECT_EQ(colourToCode(QColor(0xED, 0xF3, 0xFE)), 0xEDF3FE);
    EXPECT_EQ(colourFromCode(65536), QColor(1, 0, 0));
    EXPECT_EQ(colourFromCode(256), QColor(0, 1, 0));
    EXPECT_EQ(colourFromCode(1), QColor(0, 0, 1));
    for (int32_t v : {0, 1, 255, 256, 65535, 65536, 0x123456, 0xFFFFFF})
        EXPECT_EQ(colourToCode(colourFromCode(v)), v);
    for (const QColor &c : {QColor(0, 0, 0), QColor(255, 255, 255), QColor(12, 200, 7)})
        EXPECT_EQ(colourFromCode(colourToCode(c)), c);
}

TEST(GlobalsHelpers, ColourNumbersFromFilesStayValid)
{
    // Negative or over-wide numbers from a damaged file must still give a valid colour.
    for (int32_t v : {-1, -65536, 0x7FFFFFFF, 0x01000000}) {
        const QColor c = colourFromCode(v);
        EXPECT_TRUE(c.isValid()) << v;
        // Only the low 24 bits count: -1 gives 0xFFFFFF and 0x01000000 gives 0, and either way a
        // valid colour comes back.
        EXPECT_EQ(colourToCode(c), v & 0xFFFFFF) << v;
    }
}

TEST(GlobalsHelpers, BitFields)
{
    int32_t w = 0;
    // writeBits(word, first bit, width, value) returns the new word; here 100 goes into bits 16 to
    // 31.
    w = writeBits(w, 16, 16, 100);
    w = writeBits(w, 0, 4, 5);
    w = writeBits(w, 4, 1, 1);
    EXPECT_EQ(readBits(w, 16, 16), 100);
    EXPECT_EQ(readBits(w, 0, 4), 5);
    EXPECT_EQ(readBits(w, 4, 1), 1);
    // Rewriting one field leaves the others.
    w = writeBits(w, 0, 4, 9);
    EXPECT_EQ(readBits(w, 16, 16), 100);
    EXPECT_EQ(readBits(w, 0, 4), 9);
    EXPECT_EQ(readBits(w, 4, 1), 1);
    EXPECT_EQ(readBits(w, 9, 6), 0);
    // A zero-width field always reads as 0.
    EXPECT_EQ(readBits(w, 3, 0), 0);
    // A KeyComboCode: Control + Option + Home.
    EXPECT_EQ(readBits(3187, 0, 8), 0x73);
    EXPECT_EQ(readBits(3187, 10, 1), 1);
    EXPECT_EQ(readBits(3187, 11, 1), 1);
    EXPECT_EQ(readBits(3187, 12, 1), 0);
    EXPECT_EQ(readBits(3187, 9, 1), 0);
    // The field reaching bit 31.
    EXPECT_EQ(readBits(writeBits(0, 16, 16, 32767), 16, 16), 32767);
    // A field wider than its length is not masked: it adds into the bits above.
    EXPECT_EQ(writeBits(0, 0, 4, 17), 17);
    // The value is shifted and added, not masked or ORed: 0x1F << 4 is 0x1F0, and adding it to
    // 0x100 gives 0x2F0, whereas an OR would give 0x1F0.
    EXPECT_EQ(writeBits(0x100, 4, 4, 0x1F), 0x100 + 0x1F0);
    // A write at bit 0 keeps everything above the field, one at the top keeps everything below.
    EXPECT_EQ(writeBits(0x7FFFFFF0, 0, 4, 0xA), 0x7FFFFFFA);
    EXPECT_EQ(writeBits(0x0000FFFF, 16, 16, 0x7ABC), 0x7ABCFFFF);
}

TEST(GlobalsHelpers, DaysOfMonthByTheGregorianRule)
{
    struct Case {
        int32_t y, m, days;
    } cases[] = {{2000, 2, 29}, {1900, 2, 28}, {2100, 2, 28}, {2024, 2, 29}, {2001, 2, 28},
                 {2001, 1, 31}, {2001, 4, 30}, {2001, 12, 31}, {2001, 13, 0}, {2001, 0, 0}, {2001, -1, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(daysInMonth(c.y, c.m), c.days) << c.y << "-" << c.m;
    for (const int32_t year : {2000, 2004, 2024})
        EXPECT_TRUE(isLeapYear(year)) << year;
    for (const int32_t year : {1900, 2003, 2100})
        EXPECT_FALSE(isLeapYear(year)) << year;
}

TEST(GlobalsHelpers, DoubleClickNeedsTimeAndDistance)
{
    // ManualTicks replaces the real tick count, so clock.now and advance() fully decide what
    // DoubleClick sees.
    fw::ManualTicks clock;
    const int64_t interval = fw::DoubleClickTicks();
    ASSERT_GT(interval, 1);
    DoubleClick clicks;
    EXPECT_FALSE(clicks.isSecondClick(10, 10, 10, 10)); // the first click of all
    EXPECT_EQ(clicks.lastClickTicks(), clock.now);
    clock.advance(1);
    // The second click may be up to 5 px away on an axis; 6 px on x or on y is refused.
    EXPECT_TRUE(clicks.isSecondClick(10, 10, 15, 10)); // 5 px: close enough
    clock.advance(1);
    EXPECT_FALSE(clicks.isSecondClick(10, 10, 16, 10)); // 6 px: too far
    clock.advance(1);
    EXPECT_FALSE(clicks.isSecondClick(10, 10, 10, 16));
    clock.advance(1);
    EXPECT_TRUE(clicks.isSecondClick(10, 10, 10, 10)); // the false call still restarted the interval
    EXPECT_EQ(clicks.lastClickTicks(), clock.now);
    clock.advance(interval);
    // Waiting the full interval since the last recorded click ends the pair, even at the same
    // spot.
    EXPECT_FALSE(clicks.isSecondClick(0, 0, 0, 0)); // too late
}

TEST(GlobalsHelpers, FileMatchKnowsDocuments)
{
    QTemporaryDir dir;
    // Writes a file in the temporary folder and returns its full path, for use as the
    // file-matching input.
    auto write = [&](const QString &name, const QByteArray &data) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return f.fileName();
    };
    const QString byExt = write(QStringLiteral("a.QLM"), "anything");
    // This file has no extension, so it can only be recognised by its first bytes.
    const QString byHeader = write(QStringLiteral("noext"), QByteArray("\x07quelm:1\x00\x00\x00\x33", 12));
    const QString other = write(QStringLiteral("b.txt"), "text");
    EXPECT_TRUE(gFileMatch(byExt, QStringLiteral("Wvk5"), QStringLiteral("Quel")));
    EXPECT_TRUE(gFileMatch(byHeader, QStringLiteral("Wvk5"), QStringLiteral("Quel")));
    EXPECT_FALSE(gFileMatch(other, QStringLiteral("Wvk5"), QStringLiteral("Quel")));
    // A recognised file still fails when either of the other two arguments differs from the
    // expected pair.
    EXPECT_FALSE(gFileMatch(byExt, QStringLiteral("Wvk6"), QStringLiteral("Quel")));
    EXPECT_FALSE(gFileMatch(byExt, QStringLiteral("Wvk5"), QStringLiteral("TEXT")));
    // A missing file and a folder are both refused rather than read.
    EXPECT_FALSE(gFileMatch(dir.filePath(QStringLiteral("missing.qlm")), QStringLiteral("Wvk5"), QStringLiteral("Quel")));
    EXPECT_FALSE(gFileMatch(dir.path(), QStringLiteral("Wvk5"), QStringLiteral("Quel")));
}

TEST(GlobalsHelpers, AbsPathFromReference)
{
    struct Case {
        QByteArray in, out;
    } cases[] = {
        {QByteArray("/home/user/Add-On"), QByteArray("/home/user/Add-On")},            // a plain path
        {QByteArray("xx\x00\x02\x00\x04/abcdef", 12), QByteArray("/abc")},
        {QByteArray("\x00\x02\x00\x00zz\x00\x02\x00\x02/q", 12), QByteArray("/q")},   // length 0 skipped
        {QByteArray("x\x00\x02\x00\x09/ab", 8), QByteArray("/ab")},                   // cut at the end
        {QByteArray("x\x00\x02\x00", 4), QByteArray("x\x00\x02\x00", 4)},             // ends at the match
        {QByteArray(), QByteArray()},
    };
    // Each case is printed as hex when it fails, because the inputs hold zero bytes that would not
    // show as text.
    for (const Case &c : cases)
        EXPECT_EQ(gAbsPath_ex(c.in), c.out) << c.in.toHex().toStdString();
}

TEST(GlobalsHelpers, FontMetricsGiveRowHeightAndNegativeOffset)
{
    int32_t h = 0, off = 0;
    // Fills the row height and the vertical offset through the reference parameters; the offset
    // comes out negative.
    fontRowMetrics(QStringLiteral("osaka"), 12, h, off);
    EXPECT_GE(h, 12);
    EXPECT_LT(off, 0);
    int32_t h2 = 0, off2 = 0;
    fontRowMetrics(QStringLiteral("osaka"), 24, h2, off2);
    EXPECT_GT(h2, h);
    // An unknown font is measured in a fallback, never fails.
    fontRowMetrics(QStringLiteral("No Such Font 123"), 12, h, off);
    EXPECT_GT(h, 2);
    EXPECT_LT(off, 0);
}

TEST(GlobalsHelpers, FileNameSplitting)
{
    struct BodyCase {
        const char16_t *in, *out;
    } bodies[] = {{u"data.backup.txt", u"data.backup"}, {u"a.txt", u"a"}, {u"txt", u""},
                  {u"data.csv", u"data.csv"}, {u"data", u"data"}, {u"a.TXT", u"a.TXT"}, {u"", u""}};
    for (const BodyCase &c : bodies)
        EXPECT_EQ(gExtractBody(QString::fromUtf16(c.in)), QString::fromUtf16(c.out));

    struct SplitCase {
        const char16_t *in, *body, *ext;
    } splits[] = {{u"a.b.c", u"a.b", u"c"}, {u".profile", u"", u"profile"}, {u"name.", u"name", u""},
                  {u"plain", u"plain", u"(kept)"}};
    for (const SplitCase &c : splits) {
        QString body, ext = QStringLiteral("(kept)");
        gExtractBodyAndExtn(QString::fromUtf16(c.in), body, ext);
        EXPECT_EQ(body, QString::fromUtf16(c.body));
        EXPECT_EQ(ext, QString::fromUtf16(c.ext));
    }
}

TEST(AppSettings, PaletteStartsBlackAndStartUpSetsTheColoursInUse)
{
    AppSettings settings;
    // A new AppSettings has an all-black palette until initPalette runs.
    for (const QColor &c : settings.palette)
        EXPECT_EQ(c, QColor(0, 0, 0));
    settings.initPalette();
    EXPECT_EQ(settings.enabledLabelColour(), QColor(0, 0, 0));
    // initPalette sets the colours in use: black labels, mid grey (0x7F) for disabled labels and
    // 0xEDF3FE for stripes.
    EXPECT_EQ(settings.disabledLabelColour(), QColor(0x7F, 0x7F, 0x7F));
    EXPECT_EQ(settings.stripePaletteColour(), QColor(0xED, 0xF3, 0xFE));
    EXPECT_EQ(settings.palette[0], QColor(0, 0, 0));
}

namespace {
QStringList g_traced;
// A message handler that keeps only messages of the trace category, so other Qt output during the
// test does not disturb the comparison.
void captureTrace(QtMsgType, const QMessageLogContext &ctx, const QString &msg)
{
    if (ctx.category && QByteArray(ctx.category) == "quelmo.trace")
        g_traced << msg;
}
} // namespace

TEST(GlobalsHelpers, DebugTimeLinesOnlyInDebugModeTwo)
{
    // Enables debug output for the trace category, which is otherwise filtered out and would never
    // reach the handler.
    QLoggingCategory::setFilterRules(QStringLiteral("quelmo.trace.debug=true"));
    const QtMessageHandler old = qInstallMessageHandler(captureTrace);
    fw::ManualTicks clock;
    const int64_t start = clock.now;
    g_traced.clear();
    // Level 1 writes nothing; only level 2 produces lines.
    gDebugTime(1, start, QStringLiteral("off"));
    // One tick is a sixtieth of a second: 5 ticks are 83 ms, 120 ticks 2000 ms and 60000 ticks
    // 1,000,000 ms, each measured from start.
    clock.advance(5); // 83 ms
    gDebugTime(2, start, QStringLiteral("start"));
    clock.advance(115); // 2000 ms
    gDebugTime(2, start, QStringLiteral("prefs"));
    clock.advance(60000 - 120); // 1 000 000 ms
    gDebugTime(2, start, QStringLiteral("late"));
    // The old handler and filter rules are restored before the checks, so later tests log normally
    // whether or not the checks pass.
    qInstallMessageHandler(old);
    QLoggingCategory::setFilterRules(QString());
    // The elapsed milliseconds are grouped in threes with commas, and at least two digits are kept
    // before the first comma: 83 ms is "00,083".
    EXPECT_EQ(g_traced, (QStringList{"00,083  // start", "02,000  // prefs", "1,000,000  // late"}));
}
