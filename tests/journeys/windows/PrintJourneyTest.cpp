// A person prints a document to a PDF file and reads the file: every column is there, and its
// text reads back as the characters in the cells. A print the disk cannot take is told, and the
// file printed before stays.
#include "journeys/Journey.h"
#include "common/CautionDialog.h"
#include "support/DialogHands.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QFontDatabase>
#include <QImage>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>
#include <functional>
#include <sys/mount.h>

using namespace journey;

namespace {

class PrintJourney : public Journey, public ::testing::WithParamInterface<Edition> {
protected:
    // 編集 > 環境設定..., the dialog's controls set by `set`, then saved.
    void setPreferences(const std::function<void(QWidget *)> &set)
    {
        fw::testing::pushAct([set](QWidget *w) {
            set(w);
            hands::click(w, "saveButton");
        });
        choose(QStringLiteral("編集"), QStringLiteral("環境設定..."));
    }
    // ファイル > プリント..., the print dialog accepted with a PDF file of that name; its path.
    QString printToPdf(const QString &name)
    {
        const QString pdf = dir.filePath(name);
        fw::testing::push({QDialog::Accepted, pdf, {}, QStringLiteral("dialog:PrintDialog")});
        choose(QStringLiteral("ファイル"), QStringLiteral("プリント..."));
        return pdf;
    }
};

QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Types the range of pages into the print dialog as a person does: "Pages" chosen with the
// mouse, each number typed over the one its box shows.
void choosePages(QWidget *dialog, const QString &from, const QString &to)
{
    auto *range = dialog->findChild<QRadioButton *>(QStringLiteral("printRange"));
    ASSERT_TRUE(range);
    QTest::mouseClick(range, Qt::LeftButton, {}, QPoint(4, range->height() / 2));
    for (const auto &[name, text] : {std::pair{"from", from}, std::pair{"to", to}}) {
        auto *box = dialog->findChild<QSpinBox *>(QString::fromLatin1(name));
        ASSERT_TRUE(box);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    }
}
} // namespace

TEST_P(PrintJourney, AColumnAfterAVeryWideOneIsPrintedAndTheTextReadsBack)
{
    QUELMO_NEEDS_TOOL("pdftotext");
    // A document whose first column is wider than a sheet.
    DocShape shape;
    shape.columns = 2;
    shape.rows = 2;
    shape.multiLine = GetParam() != Edition::SingleLine;
    docfile::Document d = readDocument(writeDocument(QStringLiteral("名簿.qlm"), shape));
    docfile::ColumnInfo wide;
    wide.width = 700;
    d.rinfo[0] = wide.pack();
    d.headings[1] = QStringLiteral("備考");
    d.cells[0] = QStringLiteral("山田太郎");
    d.cells[1] = QStringLiteral("xyz");
    d.cells[2] = QStringLiteral("髙①Ⅲ㎝");
    d.cells[3] = QStringLiteral("ｶﾀｶﾅ");
    const QString path = dir.filePath(QStringLiteral("名簿.qlm"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(docfile::write(d));
    }
    start({path}, GetParam());

    const QString pdf = printToPdf(QStringLiteral("名簿.pdf"));
    // The print dialog proposes the document's name for the file.
    ASSERT_FALSE(fw::testing::asked().isEmpty());
    EXPECT_EQ(fw::testing::asked().last().title, QStringLiteral("名簿.qlm"));

    const QString text = pdfText(pdf);
    for (const char *word : {"山田太郎", "髙①Ⅲ㎝", "xyz", "ｶﾀｶﾅ", "備考"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word << " is not in\n" << text.toStdString();
}

namespace {

// The text of every sheet of a printed file, sheet by sheet.
QStringList pdfSheets(const QString &path)
{
    QStringList sheets = pdfText(path).split(QChar(12));
    if (!sheets.isEmpty() && sheets.last().trimmed().isEmpty())
        sheets.removeLast();
    return sheets;
}

} // namespace

TEST_P(PrintJourney, QualityFirstPrintsEachColumnOnceAndThePagesChosen)
{
    QUELMO_NEEDS_TOOL("pdftotext");
    // Three columns of 300 points: two never share a sheet 518 points wide.
    DocShape shape;
    shape.columns = 3;
    shape.rows = 100;
    shape.columnWidth = 300;
    shape.multiLine = GetParam() != Edition::SingleLine;
    shape.cell = [](int r, int c) { return QStringLiteral("第%1行%2列").arg(r).arg(QChar(u"一二三"[c])); };
    start({writeDocument(QStringLiteral("表.qlm"), shape)}, GetParam());

    // The preferences: quality-first, frames.
    setPreferences([](QWidget *w) {
        hands::showPageOf(w, "qualityFirstButton");
        hands::click(w, "qualityFirstButton");
        hands::tick(w, "printGridLinesCheck", true);
    });

    const QString whole = printToPdf(QStringLiteral("whole.pdf"));
    const QStringList sheets = pdfSheets(whole);
    ASSERT_GE(sheets.size(), 6); // three sheets of each row page
    ASSERT_EQ(sheets.size() % 3, 0);
    // Each column's cells on exactly one sheet of the row page, its own.
    for (int c = 0; c < 3; ++c) {
        const QString cell = QStringLiteral("第0行%1列").arg(QChar(u"一二三"[c]));
        for (int i = 0; i < sheets.size(); ++i)
            EXPECT_EQ(sheets[i].count(cell), i == c ? 1 : 0) << "sheet " << i << " " << cell.toStdString();
    }

    // Sheets 2 and 3 only, chosen in the print dialog.
    const QString part = dir.filePath(QStringLiteral("part.pdf"));
    fw::testing::push({QDialog::Accepted, part, [](QWidget *w) {
                           w->findChild<QRadioButton *>(QStringLiteral("printRange"))->click();
                           w->findChild<QSpinBox *>(QStringLiteral("from"))->setValue(2);
                           w->findChild<QSpinBox *>(QStringLiteral("to"))->setValue(3);
                       },
                       QStringLiteral("dialog:PrintDialog")});
    choose(QStringLiteral("ファイル"), QStringLiteral("プリント..."));
    const QStringList chosen = pdfSheets(part);
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(chosen[0], sheets[1]);
    EXPECT_EQ(chosen[1], sheets[2]);
}

TEST_P(PrintJourney, APrintOnAFullDiskIsToldAndThePdfPrintedBeforeStaysWhole)
{
    DocShape shape;
    shape.columns = 4;
    shape.rows = 300;
    shape.multiLine = GetParam() != Edition::SingleLine;
    start({writeDocument(QStringLiteral("名簿.qlm"), shape)}, GetParam());

    // The PDFs go to a disk of their own, which fills up; made where the system lets the test
    // mount one (as root).
    const QString disk = dir.filePath(QStringLiteral("disk"));
    ASSERT_TRUE(QDir().mkpath(disk));
    if (::mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "no disk of its own can be mounted here";
    const auto unmount = qScopeGuard([&] { ::umount2(QFile::encodeName(disk).constData(), MNT_DETACH); });
    const QString pdf = disk + QStringLiteral("/名簿.pdf");
    const QByteArray lastWeek = QByteArrayLiteral("%PDF-1.4 last week's print");
    {
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(lastWeek);
    }
    const QString filler = disk + QStringLiteral("/filler");
    {
        QFile f(filler);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (f.write(block) == block.size()) {}
    }

    fw::testing::push({QDialog::Accepted, pdf, {}, QStringLiteral("dialog:PrintDialog")});
    fw::testing::pushButton(Globals::CautionAction);
    choose(QStringLiteral("ファイル"), QStringLiteral("プリント..."));
    ASSERT_FALSE(fw::testing::asked().isEmpty());
    const auto told = fw::testing::asked().last();
    EXPECT_EQ(told.kind, QStringLiteral("message"));
    EXPECT_EQ(told.message, QStringLiteral("ファイルにプリントできませんでした。"));
    EXPECT_EQ(told.explanation, pdf + QStringLiteral("\nディスクの空き容量が足りません。"));
    EXPECT_EQ(fileBytes(pdf), lastWeek);
    EXPECT_EQ(QDir(disk).entryList(QDir::Files | QDir::Hidden).size(), 2); // the PDF and the filler

    // With room made, the same print replaces last week's.
    ASSERT_TRUE(QFile::remove(filler));
    fw::testing::push({QDialog::Accepted, pdf, {}, QStringLiteral("dialog:PrintDialog")});
    choose(QStringLiteral("ファイル"), QStringLiteral("プリント..."));
    const QByteArray printed = fileBytes(pdf);
    EXPECT_TRUE(printed.startsWith("%PDF-"));
    EXPECT_TRUE(printed.endsWith("%%EOF\n"));
    EXPECT_EQ(fw::testing::asked().last().kind, QStringLiteral("dialog:PrintDialog"));
}

namespace {

// The output of one of the PDF tools on a printed file.
QString pdfTool(const QString &tool, const QStringList &args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct PdfWord {
    QRectF box;
    QString text;
};

// The words of every sheet, with their places in points from the paper's top left.
std::vector<std::vector<PdfWord>> pdfWords(const QString &path)
{
    std::vector<std::vector<PdfWord>> out;
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (const QString &line :
         pdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")})
             .split(QLatin1Char('\n'))) {
        if (line.contains(QStringLiteral("<page ")))
            out.emplace_back();
        const auto m = word.match(line);
        if (m.hasMatch() && !out.empty())
            out.back().push_back({QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                         QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())),
                                  m.captured(5)});
    }
    return out;
}

// The page number a sheet carries at its foot ("page n"), or 0.
int footNumber(const std::vector<PdfWord> &sheet)
{
    for (size_t i = 0; i + 1 < sheet.size(); ++i)
        if (sheet[i].text == QStringLiteral("page"))
            return sheet[i + 1].text.toInt();
    return 0;
}

} // namespace

TEST_P(PrintJourney, ThePrintedTextReadsBackAsTypedAndAMinchoDocumentPrintsInMincho)
{
    for (const char *tool : {"pdftotext", "pdffonts", "pdftoppm"})
        QUELMO_NEEDS_TOOL(tool);
    // ～ and ―, which many Japanese fonts draw as 〜 and — (characters a document file cannot hold).
    const QStringList typed = {QStringLiteral("1～5"), QStringLiteral("A―B"), QStringLiteral("山田太郎")};
    struct Case {
        QString font; // the document's font; empty: the program's default
        bool mincho;
    };
    // A Mincho by the name the font list gives it (fontconfig names some in the user's language).
    const auto listed = [](const QString &latin, const QString &japanese) {
        return QFontDatabase::families().contains(japanese) ? japanese : latin;
    };
    start({}, GetParam());
    const Case cases[] = {{QString(), false}, {QStringLiteral("Noto Serif CJK JP"), true},
        {listed(QStringLiteral("IPAMincho"), QStringLiteral("IPA明朝")), true}};
    int n = 0;
    for (const Case &k : cases) {
        DocShape shape;
        shape.columns = int(typed.size());
        shape.rows = 1;
        shape.multiLine = GetParam() != Edition::SingleLine;
        shape.cell = [&](int, int c) { return typed[c]; };
        const QString name = QStringLiteral("文書%1.qlm").arg(++n);
        docfile::Document d = readDocument(writeDocument(name, shape));
        if (!k.font.isEmpty())
            d.prefS[0] = k.font.toUtf8();
        const QString path = dir.filePath(name);
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(docfile::write(d));
        }
        fw::testing::pushText(path);
        choose(QStringLiteral("ファイル"), QStringLiteral("開く..."));
        settle();
        ASSERT_NE(front(), nullptr);
        ASSERT_TRUE(title().startsWith(name)) << k.font.toStdString() << " " << title().toStdString();

        const QString pdf = printToPdf(QStringLiteral("文書%1.pdf").arg(n));
        const QString text = pdfTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        for (const QString &t : typed)
            EXPECT_TRUE(text.contains(t)) << k.font.toStdString() << ": " << t.toStdString() << " is not in\n"
                                          << text.toStdString();
        for (const QString &other : {QStringLiteral("〜"), QStringLiteral("—")})
            EXPECT_FALSE(text.contains(other)) << k.font.toStdString() << ": " << other.toStdString() << " in\n"
                                               << text.toStdString();
        // The fonts the file carries: a Mincho for the cells of a Mincho document.
        const QString fonts = pdfTool(QStringLiteral("pdffonts"), {pdf});
        EXPECT_EQ(fonts.contains(QStringLiteral("Mincho"), Qt::CaseInsensitive) ||
                      fonts.contains(QStringLiteral("Serif"), Qt::CaseInsensitive),
                  k.mincho)
            << k.font.toStdString() << "\n"
            << fonts.toStdString();
    }
}

TEST_P(PrintJourney, ThePageAskedForInThePrintDialogCarriesThatNumber)
{
    for (const char *tool : {"pdftotext", "pdffonts", "pdftoppm"})
        QUELMO_NEEDS_TOOL(tool);
    // Two sheets across (800 points of columns on a 518-point width) of two row pages.
    DocShape shape;
    shape.columns = 8;
    shape.rows = 60;
    shape.rowHeight = 20;
    shape.multiLine = GetParam() != Edition::SingleLine;
    start({writeDocument(QStringLiteral("表.qlm"), shape)}, GetParam());
    // The preferences: the page number at the foot of every sheet.
    setPreferences([](QWidget *w) {
        hands::showPageOf(w, "printPageCheck");
        hands::tick(w, "printPageCheck", true);
    });

    const QString whole = printToPdf(QStringLiteral("whole.pdf"));
    const auto sheets = pdfWords(whole);
    ASSERT_EQ(sheets.size(), 4u);
    for (size_t i = 0; i < sheets.size(); ++i)
        EXPECT_EQ(footNumber(sheets[i]), int(i) + 1) << "sheet " << i;

    // Page 2 alone, typed into the print dialog.
    const QString part = dir.filePath(QStringLiteral("part.pdf"));
    fw::testing::push(
        {QDialog::Accepted, part, [](QWidget *w) { choosePages(w, QStringLiteral("2"), QStringLiteral("2")); },
         QStringLiteral("dialog:PrintDialog")});
    choose(QStringLiteral("ファイル"), QStringLiteral("プリント..."));
    const auto chosen = pdfWords(part);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(footNumber(chosen[0]), 2);
}

TEST_P(PrintJourney, PagesTheDocumentDoesNotHaveAreToldAndNothingIsPrinted)
{
    DocShape shape;
    shape.columns = 8;
    shape.rows = 60;
    shape.rowHeight = 20;
    shape.multiLine = GetParam() != Edition::SingleLine;
    start({writeDocument(QStringLiteral("表.qlm"), shape)}, GetParam());

    // Four sheets; pages 5 to 9 typed into the print dialog.
    const QString pdf = dir.filePath(QStringLiteral("表.pdf"));
    fw::testing::push(
        {QDialog::Accepted, pdf, [](QWidget *w) { choosePages(w, QStringLiteral("5"), QStringLiteral("9")); },
         QStringLiteral("dialog:PrintDialog")});
    fw::testing::pushButton(Globals::CautionAction);
    choose(QStringLiteral("ファイル"), QStringLiteral("プリント..."));
    ASSERT_FALSE(fw::testing::asked().isEmpty());
    const auto told = fw::testing::asked().last();
    EXPECT_EQ(told.kind, QStringLiteral("message"));
    EXPECT_EQ(told.message, QStringLiteral("指定されたページはありません。"));
    EXPECT_EQ(told.explanation, QStringLiteral("この書類のページは 1 から 4 までです。"));
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(fw::testing::pending(), 0);
}

TEST_P(PrintJourney, QualityFirstStopsAboveThePageNumberAndInsideThePaper)
{
    for (const char *tool : {"pdftotext", "pdffonts", "pdftoppm"})
        QUELMO_NEEDS_TOOL(tool);
    // A first row taller than the sheet, of a hundred lines, with frames.
    DocShape shape;
    shape.columns = 2;
    shape.rows = 3;
    shape.multiLine = GetParam() != Edition::SingleLine;
    docfile::Document d = readDocument(writeDocument(QStringLiteral("長い.qlm"), shape));
    QStringList lines;
    for (int i = 0; i < 100; ++i)
        lines << QStringLiteral("行%1").arg(i);
    d.cells[0] = lines.join(QLatin1Char('\r'));
    d.rowHeights[0] = 1500;
    const QString path = dir.filePath(QStringLiteral("長い.qlm"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(docfile::write(d));
    }
    start({path}, GetParam());
    setPreferences([](QWidget *w) {
        hands::showPageOf(w, "qualityFirstButton");
        hands::click(w, "qualityFirstButton");
        hands::tick(w, "printGridLinesCheck", true);
        hands::showPageOf(w, "printPageCheck");
        hands::tick(w, "printPageCheck", true);
    });

    const QString pdf = printToPdf(QStringLiteral("長い.pdf"));
    const auto words = pdfWords(pdf);
    ASSERT_GE(words.size(), 2u); // the tall row on a sheet of its own
    // Every sheet at one pixel a point: below the top of its page number there is ink only where
    // the page number is.
    const QString stem = dir.filePath(QStringLiteral("sheet"));
    pdfTool(
        QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"), pdf, stem});
    for (size_t i = 0; i < words.size(); ++i) {
        QRectF foot;
        for (size_t j = 0; j + 1 < words[i].size(); ++j)
            if (words[i][j].text == QStringLiteral("page"))
                foot = words[i][j].box.united(words[i][j + 1].box);
        ASSERT_FALSE(foot.isNull()) << "sheet " << i;
        const QImage sheet(stem + QStringLiteral("-%1.png").arg(i + 1));
        ASSERT_FALSE(sheet.isNull()) << "sheet " << i;
        const QRect number = foot.toAlignedRect().adjusted(-2, -2, 2, 2);
        int stray = 0;
        for (int y = std::max(0, number.top()); y < sheet.height(); ++y)
            for (int x = 0; x < sheet.width(); ++x)
                if (qGray(sheet.pixel(x, y)) < 128 && !number.contains(x, y))
                    ++stray;
        EXPECT_EQ(stray, 0) << "ink beside or below the page number of sheet " << i;
    }
    // What the row shows stays on the sheet: its frame and first lines.
    EXPECT_TRUE(pdfTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).contains(QStringLiteral("行0")));
}

INSTANTIATE_TEST_SUITE_P(BothWindowKinds, PrintJourney, ::testing::Values(Edition::MultiLine, Edition::SingleLine),
                         [](const auto &info) {
                             return std::string(info.param == Edition::SingleLine ? "SingleLine" : "MultiLine");
                         });
