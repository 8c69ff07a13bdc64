// Text import and export of a large table through the windows themselves: 100 000 rows x 10
// columns of short Japanese text, in Shift-JIS and UTF-8.
#include "BenchHome.h"
#include "app/App.h"
#include "common/DebugConsoleModule.h"
#include "common/Globals.h"
#include "document/window/ListWin.h"
#include "app/AppExchange.h"
#include "exchange/Exchange.h"
#include "exchange/ExportWriter.h"
#include "fw/Testing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    BenchHome home;
    QApplication qapp(argc, argv);
    fw::testing::setScripted(true);
    Globals::ResetAll();
    App app;

    const int rows = 100000, cols = 10;
    static const char16_t *words[] = {u"東京", u"大阪", u"名古屋", u"札幌", u"福岡", u"横浜",
                                      u"神戸", u"京都", u"仙台", u"広島"};
    QString text;
    for (int r = 0; r <= rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (c)
                text += u',';
            text += r == 0 ? QStringLiteral("見出し%1").arg(c) : QString::fromUtf16(words[(r + c) % 10]) + QString::number(r);
        }
        text += u'\n';
    }
    int failures = 0;
    for (const QString &enc : {QStringLiteral("UTF-8"), QStringLiteral("Shift-JIS")}) {
        const QString path = home.filePath(QStringLiteral("big.txt"));
        {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(exchange::encodeForFile(text, enc));
        }
        exchange::ImportOptions o;
        o.encoding = enc;
        o.cutZeros = true;
        QElapsedTimer t;
        t.start();
        ListWin *w = exchange::openTextImport(o, path, QStringLiteral("big"));
        const qint64 importMs = t.elapsed();
        if (!w || w->grid()->ListCount() != rows) {
            std::printf("import %s: wrong result\n", qPrintable(enc));
            return 1;
        }
        exchange::ExportOptions e;
        e.encoding = enc;
        t.restart();
        const QByteArray bytes = exchange::encodeForFile(exchange::exportText(w->columns()->tableModel(), e), enc);
        QFile out(home.filePath(QStringLiteral("out.txt")));
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        out.close();
        const qint64 exportMs = t.elapsed();
        const bool ok = importMs < 1000 && exportMs < 1000;
        failures += ok ? 0 : 1;
        std::printf("%-10s import %5lld ms, export %5lld ms (%d x %d) %s\n", qPrintable(enc), importMs,
                    exportMs, rows, cols, ok ? "ok" : "SLOW");
        delete w;
    }
    DebugConsoleModule::Release();
    return failures ? 1 : 0;
}
