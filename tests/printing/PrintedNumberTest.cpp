// Numbers on paper and on screen: numbers printed from real document windows of both kinds, with
// both renderers, read back as pixels, and the windows' grids as they show them.
#include "commands/ColumnCommands.h"
#include "support/DocumentWindowProbe.h"
#include "common/Globals.h"
#include "fw/Testing.h"
#include "grid/ColumnLayout.h"
#include "printing/PageSetup.h"
#include "support/LookEdits.h"
#include "support/OwnSettings.h"
#include "support/TableRows.h"
#include "support/TestSupport.h"
#include "window/MultiLineWindow.h"
#include "window/SingleLineWindow.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct PrintedKind {
    const char *name;
    std::function<DocumentWindow *()> make;
};

const PrintedKind kPrintedKinds[] = {
    {"single", [] { return static_cast<DocumentWindow *>(new SingleLineWindow); }},
    {"multi", [] { return static_cast<DocumentWindow *>(new MultiLineWindow); }},
};

// The first sheet of a printed file as pixels, a point a pixel.
QImage firstSheet(const QString &pdf, const QString &folder)
{
    const QString stem = folder + QStringLiteral("/sheet");
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"),
                                         QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                         QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, stem});
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return {};
    QImage image(stem + QStringLiteral(".png"));
    QFile::remove(stem + QStringLiteral(".png"));
    return image.convertToFormat(QImage::Format_RGB32);
}

// The leftmost pixel column from x on holding ink, or -1.
int firstInkColumn(const QImage &image, int from = 0)
{
    for (int x = std::max(0, from); x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 160)
                return x;
    return -1;
}

// The leftmost and rightmost pixel columns where the two images differ; {-1, -1} where they do
// not: what a text adds to an image without it is its ink.
std::pair<int, int> differingSpan(const QImage &a, const QImage &b)
{
    int first = -1, last = -1;
    for (int x = 0; x < std::min(a.width(), b.width()); ++x)
        for (int y = 0; y < std::min(a.height(), b.height()); ++y)
            if (std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 24) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

// How many pixels of the columns from x on, width wide, differ between the two sheets.
int differingPixels(const QImage &a, const QImage &b, int x, int width)
{
    int n = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int i = std::max(0, x); i < std::min({x + width, a.width(), b.width()}); ++i)
            n += std::abs(qGray(a.pixel(i, y)) - qGray(b.pixel(i, y))) > 24;
    return n;
}

class PrintedNumber : public testing::TestWithParam<PrintedKind> {
protected:
    testsupport::OwnSettings settings;
    QPointer<DocumentWindow> win;
    QTemporaryDir dir;

    void SetUp() override
    {
        settings.documentDefaults();
        // The cell's text alone on the sheet: no heading words, frames, name, date or number.
        settings.setPrintHeaderFooter(0);
        settings.setPrintGridLines(0);
        win = GetParam().make();
        win->useAppSettings(settings);
        win->start();
    }
    void TearDown() override
    {
        if (win) {
            win->document().setSavePoint();
            win->close();
            delete win;
        }
        PageSetup::setCurrent(QString());
    }
    // Two columns, the first width wide, one row whose first cell holds text.
    void oneCell(int width, const QString &text)
    {
        ColumnLayout *g = win->columns();
        commands::addColumns(g->tableModel(), 1, width);
        commands::addColumns(g->tableModel(), 1, 100);
        if (auto *m = qobject_cast<MultiLineWindow *>(win.data()))
            tablerows::addRow(*m->grid(), text);
        else
            tablerows::addRow(*static_cast<SingleLineWindow *>(win.data())->grid(), text);
        for (int c = 0; c < 2; ++c)
            g->tableModel().setHeading(c, QString());
        win->document().setSavePoint();
    }
    // The first column aligned on the decimal point with the places given, or to the left.
    void alignFirst(bool decimal, int places)
    {
        ColumnLayout *g = win->columns();
        editLooks(*g, [&](model::ColumnLooks &edit) { edit.align[0] = decimal ? model::CellAlign::DecimalPoint : model::CellAlign::Left; });
        editLooks(*g, [&](model::ColumnLooks &edit) { edit.decimals[0] = places; });
    }
    // Three columns, 100, width and 100 wide, and one row.
    void threeCells(int width)
    {
        ColumnLayout *g = win->columns();
        for (int w : {100, width, 100})
            commands::addColumns(g->tableModel(), 1, w);
        if (auto *m = qobject_cast<MultiLineWindow *>(win.data()))
            tablerows::addRow(*m->grid());
        else
            tablerows::addRow(*static_cast<SingleLineWindow *>(win.data())->grid());
        for (int c = 0; c < 3; ++c)
            g->tableModel().setHeading(c, QString());
        win->document().setSavePoint();
    }
    // The middle column's alignment (2 right, 3 on the point with three places) and width.
    void middleColumn(int align, int width)
    {
        editLooks(*win->columns(), [&](model::ColumnLooks &edit) {
            edit.align[1] = model::CellAlign(align);
            edit.decimals[1] = align == 3 ? 3 : 0;
            edit.width[1] = width;
        });
    }
    void setRow(const QString &left, const QString &middle, const QString &right)
    {
        model::TableModel &t = win->columns()->tableModel();
        const QString texts[] = {left, middle, right};
        for (int c = 0; c < 3; ++c)
            t.setText(0, c, texts[c]);
        win->document().setSavePoint();
    }
    // The grid as the window shows it.
    QImage shown()
    {
        QWidget *grid = nullptr;
        if (auto *m = qobject_cast<MultiLineWindow *>(win.data()))
            grid = m->grid();
        else
            grid = static_cast<SingleLineWindow *>(win.data())->grid()->viewport();
        QCoreApplication::processEvents();
        return grid->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    QImage print(bool quality, const char *name)
    {
        settings.setPrintRenderer(quality ? 1 : 0);
        const QString pdf = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".pdf"));
        fw::testing::pushText(pdf, QDialog::Accepted);
        DocumentWindowProbe(*win).printDocument();
        return firstSheet(pdf, dir.path());
    }
};

INSTANTIATE_TEST_SUITE_P(Both, PrintedNumber, testing::ValuesIn(kPrintedKinds),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace

TEST_P(PrintedNumber, ANumberWiderThanItsColumnPrintsFromItsFirstDigit)
{
    QUELMO_NEEDS_TOOL("pdftoppm");
    // Wider than the column, and its digits before the point wider than the room left of it.
    oneCell(40, QStringLiteral("1234567.891"));
    for (bool quality : {false, true}) {
        SCOPED_TRACE(quality ? "quality-first" : "layout-first");
        // The same text aligned to the left shows its first digits at the column's margin.
        alignFirst(false, 0);
        const QImage left = print(quality, "left");
        alignFirst(true, 3);
        const QImage decimal = print(quality, "decimal");
        ASSERT_FALSE(left.isNull() || decimal.isNull());
        const int start = firstInkColumn(left);
        ASSERT_GE(start, 0);
        EXPECT_EQ(firstInkColumn(decimal), start);
        // "1234" stands where a left-aligned "1234" stands (less than the narrower part either
        // alignment shows of a text this wide).
        EXPECT_EQ(differingPixels(left, decimal, start - 2, 26), 0);
    }
}

namespace {

// Amounts wider than a column 60 units wide, in any font the tests use, as people write them:
// ASCII digits, group commas, full-width digits.
const QString kWideNumbers[] = {QStringLiteral("1234567.891"), QStringLiteral("98765432109"),
                                QStringLiteral("1,234,567,890"), QStringLiteral("１２３４５６７８９０")};

const char *alignName(int align)
{
    const char *names[] = {"left", "centred", "right", "decimal"};
    return names[std::clamp(align, 0, 3)];
}

} // namespace

TEST_P(PrintedNumber, ANumberTooWideForItsColumnPrintsWholeOverEmptyCellsElseAsMarks)
{
    QUELMO_NEEDS_TOOL("pdftoppm");
    threeCells(60);
    for (int align : {1, 2, 3}) {
        for (bool quality : {false, true}) {
            SCOPED_TRACE(std::string(alignName(align)) + (quality ? ", quality-first" : ", layout-first"));
            // Beside empty cells: all of the number, as wide as in a column that holds it.
            setRow(QString(), QString(), QString());
            const QImage blank = print(quality, "blank");
            for (const QString &number : kWideNumbers) {
                SCOPED_TRACE(number.toStdString());
                setRow(QString(), number, QString());
                middleColumn(align, 300);
                const QImage wide = print(quality, "wide");
                middleColumn(align, 60);
                const QImage narrow = print(quality, "narrow");
                ASSERT_FALSE(blank.isNull() || wide.isNull() || narrow.isNull());
                const auto [wideFrom, wideTo] = differingSpan(blank, wide);
                const auto [from, to] = differingSpan(blank, narrow);
                ASSERT_GE(wideFrom, 0);
                EXPECT_NEAR(to - from, wideTo - wideFrom, 1);
            }
            // Between filled cells: "#" marks inside the column, the same for every amount.
            setRow(QStringLiteral("a"), QString(), QStringLiteral("b"));
            const QImage none = print(quality, "none");
            setRow(QStringLiteral("a"), kWideNumbers[0], QStringLiteral("b"));
            const QImage one = print(quality, "one");
            ASSERT_FALSE(none.isNull() || one.isNull());
            for (const QString &number : kWideNumbers) {
                SCOPED_TRACE(number.toStdString());
                setRow(QStringLiteral("a"), number, QStringLiteral("b"));
                const QImage other = print(quality, "other");
                ASSERT_FALSE(other.isNull());
                EXPECT_EQ(differingPixels(one, other, 0, one.width()), 0);
            }
            // The column ends where the "b" of the next one begins, less its margin.
            const int b = firstInkColumn(none, firstInkColumn(none) + 150);
            const auto [from, to] = differingSpan(none, one);
            EXPECT_GE(from, b - 64);
            EXPECT_LT(to, b - 2);
            EXPECT_GT(to - from, 30);
        }
    }
}

TEST_P(PrintedNumber, AnyOtherTextStaysInItsColumnBetweenFilledCells)
{
    QUELMO_NEEDS_TOOL("pdftoppm");
    threeCells(60);
    const QString words = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    for (int align : {0, 1, 2, 3}) {
        for (bool quality : {false, true}) {
            SCOPED_TRACE(std::string(alignName(align)) + (quality ? ", quality-first" : ", layout-first"));
            middleColumn(align, 60);
            setRow(QStringLiteral("a"), QString(), QStringLiteral("b"));
            const QImage none = print(quality, "none");
            setRow(QStringLiteral("a"), words, QStringLiteral("b"));
            const QImage text = print(quality, "text");
            ASSERT_FALSE(none.isNull() || text.isNull());
            // Nothing of it over "a" or "b": what it adds lies inside its column.
            const int b = firstInkColumn(none, firstInkColumn(none) + 150);
            const auto [from, to] = differingSpan(none, text);
            ASSERT_GE(from, 0);
            EXPECT_GE(from, b - 64);
            EXPECT_LT(to, b);
            if (quality && align == 0) {
                // Beside empty cells it runs over them, as before.
                setRow(QString(), QString(), QString());
                const QImage blank = print(quality, "blank");
                setRow(QString(), words, QString());
                const QImage alone = print(quality, "alone");
                ASSERT_FALSE(blank.isNull() || alone.isNull());
                EXPECT_GT(differingSpan(blank, alone).second, b + 2);
            }
        }
    }
}

TEST_P(PrintedNumber, ANumberTooWideForItsColumnShowsWholeOverEmptyCellsElseAsMarks)
{
    threeCells(60);
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win));
    for (int align : {1, 2, 3}) {
        SCOPED_TRACE(alignName(align));
        // Beside empty cells: all of the number, as wide as in a column that holds it.
        for (const QString &number : kWideNumbers) {
            SCOPED_TRACE(number.toStdString());
            int wideInk = 0;
            for (int width : {300, 60}) {
                middleColumn(align, width);
                setRow(QString(), QString(), QString());
                const QImage blank = shown();
                setRow(QString(), number, QString());
                const auto [from, to] = differingSpan(blank, shown());
                ASSERT_GE(from, 0);
                if (width == 300)
                    wideInk = to - from;
                else
                    EXPECT_NEAR(to - from, wideInk, 1);
            }
        }
        // Between filled cells: marks inside the column (100 to 160), whatever the amount.
        setRow(QStringLiteral("a"), QString(), QStringLiteral("b"));
        const QImage none = shown();
        setRow(QStringLiteral("a"), kWideNumbers[0], QStringLiteral("b"));
        const QImage one = shown();
        for (const QString &number : kWideNumbers) {
            SCOPED_TRACE(number.toStdString());
            setRow(QStringLiteral("a"), number, QStringLiteral("b"));
            EXPECT_EQ(differingPixels(one, shown(), 0, one.width()), 0);
        }
        const auto [from, to] = differingSpan(none, one);
        EXPECT_GE(from, 100);
        EXPECT_LT(to, 160);
        EXPECT_GT(to - from, 30);
    }
}
