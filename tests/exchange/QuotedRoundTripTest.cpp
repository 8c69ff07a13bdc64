// A table whose cells hold commas, tabs, double quotes and line breaks, exported in every encoding
// the export offers with either separator, reads back as the same table: through the program's
// own import (quoted fields read whole, the import dialog's default), and through Python's csv
// module, as any program that reads CSV would.
#include "common/JapaneseEncodings.h"
#include "exchange/Exchange.h"
#include "exchange/ExportWriter.h"
#include "exchange/ImportLoad.h"
#include "fw/LongTask.h"
#include "model/ColumnTable.h"
#include "model/RowTable.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace exchange;

namespace {

using Rows = QList<QStringList>; // the headings first

std::unique_ptr<model::TableModel> tableOf(const Rows &rows)
{
    auto m = std::make_unique<model::ColumnTable>();
    const int cols = int(rows.front().size());
    m->setColumnCount(cols);
    m->insertRows(0, int(rows.size()) - 1, 17);
    for (int c = 0; c < cols; ++c)
        m->setHeading(c, rows.front()[c]);
    for (int r = 1; r < rows.size(); ++r)
        for (int c = 0; c < cols; ++c)
            m->setText(r - 1, c, rows[r][c]);
    return m;
}

Rows rowsOf(const model::TableModel &t)
{
    Rows out;
    QStringList headings;
    for (int c = 0; c < t.columns(); ++c)
        headings << t.heading(c);
    out << headings;
    for (int r = 0; r < t.rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < t.columns(); ++c)
            cells << t.text(r, c);
        out << cells;
    }
    return out;
}

// Each file as Python's csv module reads it, decoded by the codec of Python's own that stands
// for its encoding, all in one run of python3: the rows it read of each, or nothing where python3
// failed.
struct PythonRead {
    QString path;
    QString encoding;
    QChar separator;
};
std::optional<QList<Rows>> readByPython(const QList<PythonRead> &files)
{
    const QHash<QString, QString> codecs = {{"Shift-JIS", "cp932"}, {"UTF-8", "utf-8"}, {"UTF-16", "utf-16"},
                                            {"JIS", "iso2022_jp"}, {"EUC", "euc_jp"}};
    QStringList arguments = {QStringLiteral("-c"),
                             QStringLiteral("import csv, json, sys\n"
                                            "tables = []\n"
                                            "for i in range(1, len(sys.argv), 3):\n"
                                            "    with open(sys.argv[i], encoding=sys.argv[i + 1], newline='') as f:\n"
                                            "        tables.append(list(csv.reader(f, delimiter=sys.argv[i + 2])))\n"
                                            "print(json.dumps(tables))\n")};
    for (const PythonRead &f : files)
        arguments << f.path << codecs.value(f.encoding) << QString(f.separator);
    QProcess python;
    python.start(QStringLiteral("python3"), arguments);
    if (!python.waitForFinished(120000) || python.exitCode() != 0) {
        ADD_FAILURE() << python.readAllStandardError().toStdString();
        return std::nullopt;
    }
    QList<Rows> out;
    for (const QJsonValue &table : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        Rows rows;
        for (const QJsonValue &row : table.toArray()) {
            QStringList cells;
            for (const QJsonValue &cell : row.toArray())
                cells << cell.toString();
            rows << cells;
        }
        out << rows;
    }
    return out;
}

Rows awkwardTable()
{
    return {
        {"名前", "メモ, 備考", "引用\"符\""},
        {"東京, 大阪", "say \"hi\"", "\""},
        {"一行目\r二行目", "tab\there", ""},
        {"\"\"", "x\r\ny", ","},
        {"end\n", "\"quoted\"", " spaced "},
        {"", "", ""},
        {"C:\\dir\\,x", "\"a,b\"\t\"c\"", "last"},
    };
}

// Rows enough for the file to come in many parts, a line break inside quotes now and then
// (some at a part's edge), the rest plain.
Rows longTable()
{
    Rows rows = {{"番号", "本文", "備考"}};
    for (int r = 0; r < 30000; ++r)
        rows << QStringList{QString::number(r), r % 97 == 0 ? QStringLiteral("複数\r\n行の\"本文\"") : QStringLiteral("本文%1").arg(r),
                            r % 13 == 0 ? QStringLiteral("a,b\tc") : QStringLiteral("備考")};
    return rows;
}

} // namespace

TEST(QuotedRoundTrip, EveryEncodingAndSeparatorReadsBackTheSameTable)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const Rows &rows : {awkwardTable(), longTable()}) {
        const auto table = tableOf(rows);
        for (const JapaneseEncodings::NamedEncoding &e : JapaneseEncodings::kEncodings) {
            for (const int sepKind : {1, 2}) {
                const QString encoding = QString::fromUtf16(e.name);
                SCOPED_TRACE(encoding.toStdString() + (sepKind == 1 ? " comma " : " tab ") + std::to_string(rows.size()));
                const QString path = dir.filePath(QStringLiteral("out-%1-%2.txt").arg(encoding).arg(sepKind));
                ExportOptions out;
                out.sepKind = sepKind;
                out.encoding = encoding;
                fw::LongTask writing(QStringLiteral("書き出しています…"));
                const Exported written = WriteExportTxt(writing, *table, out, path);
                ASSERT_TRUE(written.written);
                EXPECT_FALSE(written.trouble.has_value());

                ImportOptions in; // the dialog's defaults: quotes stripped, escaped commas read
                in.sepCode = sepKind == 1 ? -1 : -2;
                in.encoding = encoding;
                fw::LongTask reading(QStringLiteral("読み込んでいます…"));
                const ImportRead read = readImport(path, in, reading);
                ASSERT_TRUE(read.ok());
                ASSERT_TRUE(read.table);
                // The long table's rows are told one by one only where they differ.
                if (rows.size() < 100) {
                    EXPECT_EQ(rowsOf(*read.table), rows);
                } else {
                    const Rows got = rowsOf(*read.table);
                    ASSERT_EQ(got.size(), rows.size());
                    for (qsizetype r = 0; r < rows.size(); ++r)
                        ASSERT_EQ(got[r], rows[r]) << r;
                }
            }
        }
    }
}

TEST(QuotedRoundTrip, PythonsCsvModuleReadsTheSameTable)
{
    QUELMO_NEEDS_TOOL("python3");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Rows rows = awkwardTable();
    const auto table = tableOf(rows);
    QList<PythonRead> files;
    for (const JapaneseEncodings::NamedEncoding &e : JapaneseEncodings::kEncodings) {
        for (const int sepKind : {1, 2}) {
            const QString encoding = QString::fromUtf16(e.name);
            const QString path = dir.filePath(QStringLiteral("out-%1-%2.txt").arg(encoding).arg(sepKind));
            ExportOptions out;
            out.sepKind = sepKind;
            out.encoding = encoding;
            fw::LongTask writing(QStringLiteral("書き出しています…"));
            ASSERT_TRUE(WriteExportTxt(writing, *table, out, path).written);
            files << PythonRead{path, encoding, sepKind == 1 ? QChar(u',') : QChar(u'\t')};
        }
    }
    const std::optional<QList<Rows>> read = readByPython(files);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), files.size());
    for (qsizetype i = 0; i < files.size(); ++i)
        EXPECT_EQ(read->at(i), rows) << files[i].encoding.toStdString() << " " << (files[i].separator == u',' ? "comma" : "tab");
}
