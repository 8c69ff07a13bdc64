// A person prints a document to a PDF file and reads the file: every column is there, and its
// text reads back as the characters in the cells.
#include "journeys/Journey.h"

#include <QDialog>
#include <QProcess>
#include <QStandardPaths>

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

INSTANTIATE_TEST_SUITE_P(BothWindowKinds, PrintJourney, ::testing::Values("Zudirevivav", "Quelmo"),
                         [](const auto &info) {
                             return std::string(info.param == std::string("Quelmo") ? "SingleLine" : "MultiLine");
                         });
