// The main road at scale, whole processes: a 10-column Japanese Shift-JIS CSV (ID, name, kana
// reading, date, prefecture, item, quantity, price, code, note) of 100 000, 300 000 and
// 1 000 000 rows is imported with the defaults, exported, saved as a document, and the document
// reopened. Each size runs in fresh processes of this program: one that times the phases
// inside it (import, save, export), one that only imports and saves (timed and measured whole,
// from outside), and two that reopen the document: in a multi-line window, as this edition
// opens documents, and in a single-line one, as the other edition does. Peak memory is each process's own, as the
// system counted it for that child (wait4's ru_maxrss). The floor is `iconv -f CP932` of the
// same file, timed in the same run. Every process runs three times; the best times count, and
// the highest peaks.
//
//   bench_mainroad            all sizes
//   bench_mainroad 100000     the sizes named
//   bench_mainroad --make 100000 file.csv; --import file.csv doc.qlm out.txt; --reopen doc.qlm;
//   --reopen-single doc.qlm; --import-save file.csv doc.qlm
//                             one phase alone, for a profiler
#include "BenchChild.h"
#include "BenchHome.h"
#include "app/App.h"
#include "common/DebugConsoleModule.h"
#include "common/Globals.h"
#include "document/storage/WindowStorage.h"
#include "document/window/ListWin.h"
#include "document/window/ListWinM.h"
#include "exchange/Exchange.h"
#include "fw/Testing.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

long statusKb(const char *key)
{
    std::ifstream f("/proc/self/status");
    std::string line;
    const std::string k = std::string(key) + ":";
    while (std::getline(f, line))
        if (line.rfind(k, 0) == 0)
            return std::stol(line.substr(k.size()));
    return -1;
}

double mib(long kb) { return double(kb) / 1024.0; }

// ---- the file ---------------------------------------------------------------------------

QByteArray sjis(const char16_t *s)
{
    return exchange::encodeForFile(QString::fromUtf16(s), QStringLiteral("Shift-JIS"));
}

QList<QByteArray> sjisList(std::initializer_list<const char16_t *> words)
{
    QList<QByteArray> out;
    for (const char16_t *w : words)
        out << sjis(w);
    return out;
}

// Rows built from small word lists, each row different; about 84 bytes a row.
QByteArray makeCsv(int rows)
{
    const QList<QByteArray> family = sjisList({u"佐藤", u"鈴木", u"高橋", u"田中", u"伊藤", u"渡辺", u"山本", u"中村", u"小林", u"加藤", u"吉田", u"山田", u"佐々木"});
    const QList<QByteArray> familyKana = sjisList({u"サトウ", u"スズキ", u"タカハシ", u"タナカ", u"イトウ", u"ワタナベ", u"ヤマモト", u"ナカムラ", u"コバヤシ", u"カトウ", u"ヨシダ", u"ヤマダ", u"ササキ"});
    const QList<QByteArray> given = sjisList({u"花子", u"太郎", u"一郎", u"美咲", u"健太", u"陽菜", u"翔", u"結衣", u"大輔", u"愛"});
    const QList<QByteArray> givenKana = sjisList({u"ハナコ", u"タロウ", u"イチロウ", u"ミサキ", u"ケンタ", u"ヒナ", u"ショウ", u"ユイ", u"ダイスケ", u"アイ"});
    const QList<QByteArray> pref = sjisList({u"北海道", u"東京都", u"神奈川県", u"大阪府", u"愛知県", u"福岡県", u"京都府", u"兵庫県", u"宮城県", u"広島県", u"沖縄県"});
    const QList<QByteArray> item = sjisList({u"ボールペン", u"ノート", u"消しゴム", u"ファイル", u"ホチキス", u"付箋", u"定規", u"はさみ", u"封筒"});
    const QList<QByteArray> note = sjisList({u"", u"至急", u"代引き", u"午前着指定", u"ギフト包装", u"", u"領収書同封", u"再配達"});
    const QByteArray space = sjis(u"　");
    QByteArray out;
    out.reserve(qsizetype(rows) * 90 + 200);
    out += sjis(u"ID,氏名,フリガナ,日付,都道府県,品目,数量,単価,コード,備考\r\n");
    char num[64];
    for (int r = 1; r <= rows; ++r) {
        const int f = r % 13, g = (r / 13) % 10;
        std::snprintf(num, sizeof num, "%d,", r);
        out += num;
        out += family[f] + space + given[g] + ',';
        out += familyKana[f] + ' ' + givenKana[g] + ',';
        std::snprintf(num, sizeof num, "20%02d/%02d/%02d,", 20 + r % 6, 1 + r % 12, 1 + r % 28);
        out += num;
        out += pref[r % 11] + ',' + item[r % 9] + ',';
        std::snprintf(num, sizeof num, "%d,%d,JP-%07d,", 1 + r % 50, 100 * (1 + r % 97), (r * 7919) % 10000000);
        out += num;
        out += note[r % 8];
        out += "\r\n";
    }
    return out;
}

// ---- the child processes ----------------------------------------------------------------

// A child process's program, started as the user starts it, with a home of its own and every
// question it might ask declined. The members are made in the order the program needs.
struct ChildProgram {
    BenchHome env;
    QApplication qapp;
    bool prepared;
    App app;
    ChildProgram(int &argc, char **argv, const QString &edition = QString())
        : qapp(argc, argv), prepared(prepare())
    {
        if (!edition.isEmpty())
            app.setEdition(edition);
        app.MakeDefaultView();
        app.Event_Open();
    }
    static bool prepare()
    {
        fw::testing::setScripted(true);
        fw::testing::setDeclineWhenEmpty(true);
        Globals::ResetAll();
        return true;
    }
};

void report(const char *key, double value) { std::printf("%s=%.6f\n", key, value); }

int childImport(int argc, char **argv, const QString &csv, const QString &qlm, const QString &txt)
{
    ChildProgram program(argc, argv);
    report("startKb", double(statusKb("VmHWM")));

    exchange::ImportOptions o; // the import dialog's defaults
    QElapsedTimer t;
    t.start();
    ListWin *w = exchange::openTextImport(o, csv, QStringLiteral("big"));
    report("import", double(t.nsecsElapsed()) / 1e9);
    if (!w)
        return 2;
    report("rows", w->grid()->ListCount());
    report("cellBytes", double(w->grid()->cellBytes()));

    // The save is timed once the document has its name: building the Save As dialog is the
    // dialog's cost, not the save's.
    fw::testing::pushText(qlm);
    bool saved = WindowStorage::SaveFile(*w, w->Title(), false);
    t.restart();
    saved = saved && WindowStorage::SaveFile(*w, w->Title(), false);
    report("save", double(t.nsecsElapsed()) / 1e9);
    report("importSaveKb", double(statusKb("VmHWM")));
    if (!saved)
        return 3;

    exchange::ExportOptions e; // the export dialog's defaults
    // Timed, like the save, from the moment the file is chosen.
    t.restart();
    const bool exported = exchange::WriteExportTxt(*w, e, txt);
    report("export", double(t.nsecsElapsed()) / 1e9);
    report("peakKb", double(statusKb("VmHWM")));
    if (!exported)
        return 4;
    std::fflush(stdout);
    // The figures are taken; tearing down a million rows is no part of them.
    std::_Exit(0);
}

// Only what a person does to turn the text into a document: import, save. Timed from outside.
int childImportSave(int argc, char **argv, const QString &csv, const QString &qlm)
{
    ChildProgram program(argc, argv);
    ListWin *w = exchange::openTextImport(exchange::ImportOptions(), csv, QStringLiteral("big"));
    if (!w)
        return 2;
    fw::testing::pushText(qlm);
    if (!WindowStorage::SaveFile(*w, w->Title(), false))
        return 3;
    report("rows", w->grid()->ListCount());
    std::fflush(stdout);
    std::_Exit(0);
}

int childReopen(int argc, char **argv, const QString &qlm, bool single)
{
    // The other edition opens documents in single-line windows.
    ChildProgram program(argc, argv, single ? QStringLiteral("Quelmo") : QString());
    const long start = statusKb("VmRSS");
    QElapsedTimer t;
    t.start();
    program.app.Event_OpenDocument(qlm);
    report("reopen", double(t.nsecsElapsed()) / 1e9);
    int rows = -1;
    for (const auto &w : Globals::gIwinS)
        if (w)
            rows = w->grid()->ListCount();
    for (const auto &w : Globals::gIwinM)
        if (w)
            rows = w->grid()->ListCount;
    report("rows", rows);
    for (const fw::testing::Request &q : fw::testing::asked())
        std::fprintf(stderr, "asked: %s %s %s\n", qPrintable(q.kind), qPrintable(q.message), qPrintable(q.explanation));
    report("peakKb", double(statusKb("VmHWM")));
    report("heldKb", double(statusKb("VmRSS") - start));
    std::fflush(stdout);
    std::_Exit(0);
}

// ---- the parent -------------------------------------------------------------------------

// The same child n times: the best time of each phase (the machine is shared; what the program
// can do is its best run), the highest peak memory.
Run bestOf(const QStringList &args, int n)
{
    Run best;
    for (int i = 0; i < n; ++i) {
        const Run r = runChild(args);
        if (!r.ok)
            return r;
        if (i == 0) {
            best = r;
            continue;
        }
        best.wall = std::min(best.wall, r.wall);
        best.peakMiB = std::max(best.peakMiB, r.peakMiB);
        for (auto it = r.v.begin(); it != r.v.end(); ++it) {
            const bool memory = it.key().endsWith(QLatin1String("Kb")) || it.key() == QLatin1String("cellBytes");
            double &v = best.v[it.key()];
            v = memory ? std::max(v, it.value()) : std::min(v, it.value());
        }
    }
    return best;
}

// The decoding floor: a whole iconv process over the same file, best of three.
double iconvFloor(const QString &csv)
{
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer t;
        t.start();
        p.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("CP932"), QStringLiteral("-t"),
                                          QStringLiteral("UTF-8"), csv});
        p.waitForFinished(-1);
        best = std::min(best, double(t.nsecsElapsed()) / 1e9);
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--import") == 0 && argc >= 5)
        return childImport(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                           QString::fromLocal8Bit(argv[4]));
    if (argc >= 4 && std::strcmp(argv[1], "--import-save") == 0)
        return childImportSave(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (argc >= 3 && std::strcmp(argv[1], "--reopen") == 0)
        return childReopen(argc, argv, QString::fromLocal8Bit(argv[2]), false);
    if (argc >= 3 && std::strcmp(argv[1], "--reopen-single") == 0)
        return childReopen(argc, argv, QString::fromLocal8Bit(argv[2]), true);

    if (argc == 4 && std::strcmp(argv[1], "--make") == 0) {
        // Only the file, for profiling one phase by hand.
        QFile f(QString::fromLocal8Bit(argv[3]));
        return f.open(QIODevice::WriteOnly) && f.write(makeCsv(std::atoi(argv[2]))) > 0 ? 0 : 1;
    }
    QCoreApplication qapp(argc, argv);
    QList<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes << QString::fromLocal8Bit(argv[i]).toInt();
    if (sizes.isEmpty())
        sizes = {100000, 300000, 1000000};
    QTemporaryDir dir;
    QMap<int, double> importSave, reopen, reopenSingle;
    int failures = 0;
    for (const int rows : sizes) {
        const QString csv = dir.filePath(QStringLiteral("rows%1.csv").arg(rows));
        const QString qlm = dir.filePath(QStringLiteral("rows%1.qlm").arg(rows));
        const QString qlm2 = dir.filePath(QStringLiteral("rows%1-whole.qlm").arg(rows));
        const QString txt = dir.filePath(QStringLiteral("rows%1.txt").arg(rows));
        {
            QFile f(csv);
            f.open(QIODevice::WriteOnly);
            f.write(makeCsv(rows));
        }
        const double floor = iconvFloor(csv);
        const Run a = bestOf({QStringLiteral("--import"), csv, qlm, txt}, 3);
        const Run w = bestOf({QStringLiteral("--import-save"), csv, qlm2}, 3);
        const Run b = bestOf({QStringLiteral("--reopen"), qlm}, 3);
        const Run bs = bestOf({QStringLiteral("--reopen-single"), qlm}, 3);
        const auto val = [](const Run &r, const char *k) { return r.v.value(QString::fromLatin1(k), -1); };
        std::printf("== %d rows x 10 columns, CSV %.1f MB (Shift-JIS), document %.1f MB\n", rows,
                    double(QFileInfo(csv).size()) / 1e6, double(QFileInfo(qlm).size()) / 1e6);
        if (!a.ok || !b.ok || !w.ok || !bs.ok || val(a, "rows") != rows || val(b, "rows") != rows ||
            val(w, "rows") != rows || val(bs, "rows") != rows) {
            std::printf("   FAILED (import %s, %.0f rows; import + save %s; reopen %s, %.0f rows)\n",
                        a.ok ? "ok" : "failed", val(a, "rows"), w.ok ? "ok" : "failed", b.ok ? "ok" : "failed",
                        val(b, "rows"));
            ++failures;
            continue;
        }
        std::printf("   iconv -f CP932 (floor)   %7.3f s\n", floor);
        const struct {
            const char *name;
            double s;
        } phases[] = {{"import", val(a, "import")},
                      {"export", val(a, "export")},
                      {"save", val(a, "save")},
                      {"reopen", val(b, "reopen")},
                      {"reopen, single-line", val(bs, "reopen")},
                      {"whole import + save", w.wall},
                      {"whole reopen", b.wall}};
        for (const auto &ph : phases)
            std::printf("   %-23s  %7.3f s  %5.2fx iconv\n", ph.name, ph.s, ph.s / floor);
        std::printf("   peak memory, whole processes: import + save %.0f MiB; import + save + export %.0f MiB; "
                    "reopen %.0f MiB, single-line %.0f MiB (start-up %.0f MiB)\n",
                    w.peakMiB, a.peakMiB, b.peakMiB, bs.peakMiB, mib(long(val(a, "startKb"))));
        const double cells = double(rows) * 10.0;
        std::printf("   bytes per cell: single-line grid after import %.1f (heap); multi-line grid after reopen "
                    "%.1f (resident growth)\n",
                    val(a, "cellBytes") / cells, val(b, "heldKb") * 1024.0 / cells);
        importSave.insert(rows, w.wall);
        reopen.insert(rows, val(b, "reopen"));
        reopenSingle.insert(rows, val(bs, "reopen"));
        std::fflush(stdout);
    }
    if (importSave.contains(300000) && importSave.contains(1000000))
        std::printf("growth 300 000 -> 1 000 000 rows (linear: 3.33x): whole import + save %.2fx, reopen %.2fx, "
                    "single-line %.2fx\n",
                    importSave[1000000] / importSave[300000], reopen[1000000] / reopen[300000],
                    reopenSingle[1000000] / reopenSingle[300000]);
    return failures ? 1 : 0;
}
