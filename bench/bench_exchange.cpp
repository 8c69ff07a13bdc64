// Text import and export of a large table through the windows themselves: 100 000 rows x 10
// columns of the benchmarks' table (BenchTable.h: the real list unless told), in Shift-JIS and UTF-8, five times each
// (medians with the lowest and highest, user and system time, page faults).
#include "BenchChild.h"
#include "BenchHome.h"
#include "BenchTable.h"
#include "app/App.h"
#include "common/DebugConsoleModule.h"
#include "common/Globals.h"
#include "window/SingleLineWindow.h"
#include "app/AppExchange.h"
#include "exchange/Exchange.h"
#include "fw/LongTask.h"
#include "exchange/ExportWriter.h"
#include "fw/Testing.h"
#include "model/ColumnTable.h"
#include "model/DocumentSettings.h"
#include "model/RowTable.h"
#include "model/TableDocument.h"
#include "model/TableModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    // The program object made, as the import and export find it, but no window of its own.
    bench::ChildProgram program(argc, argv, QString(), bench::Start::Bare);
    const BenchHome &home = program.env;

    const int rows = 100000, cols = 10;
    QString text;
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (c)
                text += u',';
            // A comma inside a text escaped, as the import reads it.
            bench::RealList::appendCsvField(text, r == 0 ? QStringLiteral("見出し%1").arg(c) : benchTableField(r, c));
        }
        text += u'\n';
    }
    int failures = 0;
    std::printf("%d rows x %d columns of %s; medians of 5 [lowest-highest], user and system "
                "time, page faults\n",
                rows, cols, qPrintable(benchDataLabel()));
    for (const QString &enc : {QStringLiteral("UTF-8"), QStringLiteral("Shift-JIS")}) {
        const QString path = home.filePath(QStringLiteral("big.txt"));
        {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(exchange::encodeForFile(text, enc));
        }
        bench::Samples imports, exports;
        for (int run = 0; run < 5; ++run) {
            exchange::ImportOptions o;
            o.encoding = enc;
            o.cutZeros = true;
            SingleLineWindow *w = nullptr;
            imports.add(bench::measure([&] { w = exchange::openTextImport(o, path, QStringLiteral("big")); }));
            if (!w || w->grid()->cells().rowCount() != rows) {
                std::printf("import %s: wrong result\n", qPrintable(enc));
                return 1;
            }
            exchange::ExportOptions e;
            e.encoding = enc;
            bool written = false;
            exports.add(bench::measure([&] {
                const QString out = home.filePath(QStringLiteral("out.txt"));
                fw::LongTask task(QStringLiteral("export"), w); // the window makes one for every export
                written = exchange::WriteExportTxt(task, w->columns()->tableModel(), e, out).written;
            }));
            if (!written) {
                std::printf("export %s: failed\n", qPrintable(enc));
                return 1;
            }
            delete w;
        }
        const bool ok = imports.wall().median < 1.0 && exports.wall().median < 1.0;
        failures += ok ? 0 : 1;
        std::printf("%-10s import %s\n%-10s export %s %s\n", qPrintable(enc), imports.text().c_str(), "",
                    exports.text().c_str(), ok ? "ok" : "SLOW");
    }
    DebugConsoleModule::Release();
    return failures ? 1 : 0;
}
