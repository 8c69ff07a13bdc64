// A person prints a document to a PDF file and reads the file: every column is there, and its
// text reads back as the characters in the cells. A print the disk cannot take is told, and the
// file printed before stays.
#include "journeys/Journey.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QProcess>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStandardPaths>
#include <sys/mount.h>

using namespace journey;

namespace {

class PrintJourney : public Journey, public ::testing::WithParamInterface<const char *> {};

QString pdfText(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST_P(PrintJourney, AColumnAfterAVeryWideOneIsPrintedAndTheTextReadsBack)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    // A document whose first column is wider than a sheet.
    DocShape shape;
    shape.columns = 2;
    shape.rows = 2;
    shape.multiLine = GetParam() != std::string("Quelmo");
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
    start({path}, QString::fromLatin1(GetParam()));

    const QString pdf = dir.filePath(QStringLiteral("名簿.pdf"));
    fw::testing::push({QDialog::Accepted, pdf, {}, QStringLiteral("dialog:PrintDialog")});
    choose(QStringLiteral("ファイル"), QStringLiteral("プリント..."));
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
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    // Three columns of 300 points: two never share a sheet 518 points wide.
    DocShape shape;
    shape.columns = 3;
    shape.rows = 100;
    shape.columnWidth = 300;
    shape.multiLine = GetParam() != std::string("Quelmo");
    shape.cell = [](int r, int c) { return QStringLiteral("第%1行%2列").arg(r).arg(QChar(u"一二三"[c])); };
    start({writeDocument(QStringLiteral("表.qlm"), shape)}, QString::fromLatin1(GetParam()));

    // The preferences: quality-first, frames.
    fw::testing::pushAct([](QWidget *w) {
        w->findChild<QAbstractButton *>(QStringLiteral("RadioButton8"))->click();
        w->findChild<QCheckBox *>(QStringLiteral("CheckPline"))->setChecked(true);
        w->findChild<QAbstractButton *>(QStringLiteral("Save"))->click();
    });
    choose(QStringLiteral("編集"), QStringLiteral("環境設定..."));

    const QString whole = dir.filePath(QStringLiteral("whole.pdf"));
    fw::testing::push({QDialog::Accepted, whole, {}, QStringLiteral("dialog:PrintDialog")});
    choose(QStringLiteral("ファイル"), QStringLiteral("プリント..."));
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
    shape.multiLine = GetParam() != std::string("Quelmo");
    start({writeDocument(QStringLiteral("名簿.qlm"), shape)}, QString::fromLatin1(GetParam()));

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
        while (f.write(block) == block.size()) { }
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

INSTANTIATE_TEST_SUITE_P(BothWindowKinds, PrintJourney, ::testing::Values("Zudirevivav", "Quelmo"),
                         [](const auto &info) {
                             return std::string(info.param == std::string("Quelmo") ? "SingleLine" : "MultiLine");
                         });
