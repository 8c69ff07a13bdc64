// Numbers on paper: a decimal-aligned number printed from real document windows of both kinds,
// with both renderers, read back as pixels.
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

#include <QDialog>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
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

// The leftmost pixel column holding ink, or -1.
int firstInkColumn(const QImage &image)
{
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qGray(image.pixel(x, y)) < 160)
                return x;
    return -1;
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
        editLooks(*g, [&](model::ColumnLooks &edit) { edit.align[0] = decimal ? 3 : 0; });
        editLooks(*g, [&](model::ColumnLooks &edit) { edit.decimals[0] = places; });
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
