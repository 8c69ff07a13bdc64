// Memory that a text import holds after its window is closed: three cycles of importing a
// 100 000-row file of the benchmarks' table (BenchCsv.h: the real list unless told) into a window and closing it ("保存しない"). The heap in use (mallinfo2) and
// the resident size are read before the first cycle and after each; what stays after the third
// cycle is the import's lasting cost (limit: 8 MB of heap, the bounded debug log included).
// Then three imports of a 1 000 000-row file of the same table, each cancelled in its progress window when most
// rows are in (limit: 5 MB resident held after the third), and one import of a single 50 MB
// line, shown and painted (its peak resident size, limit 8 times the file, and its time).
//
//   bench_importmemory --peak [rows] [runs]
//       The peak of the main road (BenchCsv.h, the real list unless told, 1 000 000 rows unless named): import with the
//       dialog's defaults and save as a document, each run (5 unless named) a process of its own,
//       measured whole (peak resident memory, page faults, wall, user and system time: medians
//       and ranges). Inside each, a watcher reads the resident memory every few milliseconds and,
//       at each new high, the heap in use: what the program holds at its peak besides the cells
//       (the cells' own bytes as the store counts them), and in which step (start-up, import,
//       save) the peak came.
//   bench_importmemory --peak-multi [rows] [runs]
//       The same with the rows read taken by a multi-line window, as its import takes them: laid
//       out by column from the rows read, then saved.
//   bench_importmemory --beside [rows]
//       What a long text import (readImport alone, no window; 240 000 rows of the benchmarks'
//       CSV unless named) holds at its peak beside the table it builds: the peak resident size
//       less the resident size before it and the table's own bytes, after a short import has
//       read in the codec and the code (limit: 10 MiB). The plain run measures it first too.
//   xvfb-run -a bench_importmemory --real-app [rows] [runs]
//       The same road in the program itself as a user runs it (RealProgram.h: the built
//       executable started from nothing, on the X server, driven through its menu bar, dialogs
//       and file choosers): テキスト読み込み... with the dialog's defaults, the file typed into the
//       chooser, then 保存 and the document's name typed into its chooser. Each run a process of
//       its own; its whole peak (wait4), the resident memory (anonymous, file pages, shared) at
//       its start, with the chooser open (before the import starts), imported and saved, and the
//       step in which a watcher reading it every 2 ms saw the peak; the machine's screen, cores,
//       allocator settings and huge pages, and the font files the program holds, beside them.
//       With --fill-screen after [rows] [runs], the imported table's window is made as large as
//       the screen before the save, as a person looking through it makes it. Also when the
//       import's progress window first showed after the chooser's answer (the windows polled
//       every 5 ms through xdotool, which takes some milliseconds a look). QUELMO_BENCH_COLUMNS=64
//       makes the file that wide (the real list's kinds repeated).
#include "BenchChild.h"
#include "BenchCsv.h"
#include "BenchChild.h"
#include "BenchHome.h"
#include "RealProgram.h"
#include "app/App.h"
#include "common/DebugConsole.h"
#include "common/DebugConsoleModule.h"
#include "common/CautionDialog.h"
#include "common/Globals.h"
#include "window/SingleLineWindow.h"
#include "window/MultiLineWindow.h"
#include "exchange/ImportLoad.h"
#include "grid/MultiLineGridWidget.h"
#include "model/TableModel.h"
#include "app/AppExchange.h"
#include "support/DocumentWindowProbe.h"
#include "window/WindowStorage.h"
#include "exchange/Exchange.h"
#include "fw/Testing.h"

#include "fw/LongTask.h"
#include "model/ColumnTable.h"
#include "model/DocumentSettings.h"
#include "model/RowTable.h"
#include "model/TableDocument.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>
#include <sys/resource.h>
#include <unistd.h>
#include <ctime>
#include <malloc.h>

namespace {

long procStatusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key) + 1).trimmed().split(' ').value(0).toLong();
    return -1;
}

double heapMb()
{
    return double(mallinfo2().uordblks) / 1048576.0;
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// ---- the peak of import + save -----------------------------------------------------------------

// The resident memory in bytes, read cheaply (statm's second field, in pages); file, when
// given, takes the part of it that is file pages (the libraries' code, fonts: statm's third).
long residentBytes(long *file = nullptr)
{
    static const long page = sysconf(_SC_PAGESIZE);
    FILE *f = std::fopen("/proc/self/statm", "r");
    if (!f)
        return -1;
    long size = 0, resident = 0, shared = 0;
    const int n = std::fscanf(f, "%ld %ld %ld", &size, &resident, &shared);
    std::fclose(f);
    if (file)
        *file = shared * page;
    return n == 3 ? resident * page : -1;
}

// Watches the resident memory from a thread of its own; at each new high (by a quarter MiB) it
// also reads the heap in use, so that the peak's make-up is known: the heap the allocator has
// handed out (its arenas and its own large mappings) and the file pages (libraries, fonts), the
// rest being the stores' big blocks and what the allocator holds free.
class PeakWatch {
public:
    std::atomic<int> step{0}; // 0 start-up, 1 import, 2 save
    std::atomic<long> peak{0};
    long heapAtPeak = 0, mappedAtPeak = 0, fileAtPeak = 0;
    int stepAtPeak = 0;

    PeakWatch()
        : thread_([this] {
              while (!stop_.load()) {
                  long file = 0;
                  const long r = residentBytes(&file);
                  if (r > peak + (1 << 18)) {
                      const struct mallinfo2 m = mallinfo2();
                      peak = r;
                      fileAtPeak = file;
                      heapAtPeak = long(m.uordblks);
                      mappedAtPeak = long(m.hblkhd);
                      stepAtPeak = step.load();
                  }
                  usleep(2000);
              }
          })
    {
    }
    ~PeakWatch() { finish(); }
    void finish()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

void say(const char *key, double value)
{
    std::printf("%s=%.6f\n", key, value);
}

// The file imported into a multi-line window: read, then taken by the window, which lays the
// rows out by column.
DocumentWindow *importMulti(const QString &csv)
{
    fw::LongTask task(QStringLiteral("読み込んでいます…"));
    exchange::ImportRead read = exchange::readImport(csv, exchange::ImportOptions(), task);
    if (!read.ok() || !read.table)
        return nullptr;
    auto *m = new MultiLineWindow();
    if (App *app = App::instance())
        app->adoptDocumentWindow(m);
    m->setSourceFile(csv);
    m->startImported(std::move(read.table));
    m->setDocumentTitle(QStringLiteral("big"));
    m->show();
    return m;
}

int childPeak(int &argc, char **argv, const QString &csv, const QString &qlm, bool multi)
{
    PeakWatch watch;
    bench::ChildProgram program(argc, argv);
    QCoreApplication::processEvents();
    long startFile = 0;
    const double started = double(residentBytes(&startFile)) / 1048576.0;
    say("startMib", started);
    say("startFile", double(startFile) / 1048576.0);
    say("startHeap", double(mallinfo2().uordblks + mallinfo2().hblkhd) / 1048576.0);
    watch.step = 1;
    DocumentWindow *w = nullptr;
    const model::TableModel *table = nullptr;
    if (multi) {
        w = importMulti(csv);
        if (w)
            table = &static_cast<MultiLineWindow *>(w)->grid()->columnLayout().tableModel();
    } else {
        SingleLineWindow *s = exchange::openTextImport(exchange::ImportOptions(), csv, QStringLiteral("big"));
        w = s;
        if (s)
            table = &s->grid()->cells().table();
    }
    if (!w)
        return 2;
    const long importPeak = watch.peak.load();
    const double imported = double(residentBytes()) / 1048576.0;
    const double cells = double(table->bytes()) / 1048576.0;
    say("importedMib", imported);
    say("importedHeap", double(mallinfo2().uordblks + mallinfo2().hblkhd) / 1048576.0);
    say("cellMib", cells);
    say("importedBesideMib", imported - cells);
    watch.step = 2;
    fw::testing::pushText(qlm);
    if (!DocumentWindowProbe(*w).storage().save(w->documentTitle(), false))
        return 3;
    watch.finish();
    say("importPeakMib", double(importPeak) / 1048576.0);
    say("peakMib", double(watch.peak) / 1048576.0);
    say("peakBesideMib", double(watch.peak) / 1048576.0 - cells);
    say("peakBesideStartMib", double(watch.peak) / 1048576.0 - cells - started);
    say("peakStep", watch.stepAtPeak);
    say("peakHeap", double(watch.heapAtPeak) / 1048576.0);
    say("peakMapped", double(watch.mappedAtPeak) / 1048576.0);
    say("peakFile", double(watch.fileAtPeak) / 1048576.0);
    say("savedMib", double(residentBytes()) / 1048576.0);
    say("rows", table->rows());
    std::fflush(stdout);
    bench::exitNow(0);
}

struct Range {
    double median = 0, low = 0, high = 0;
};

Range rangeOf(std::vector<double> v)
{
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v.front(), v.back()};
}

int importPeak(int &argc, char **argv, int rows, int runs, bool multi)
{
    QCoreApplication qapp(argc, argv);
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("table.csv")), qlm = dir.filePath(QStringLiteral("table.qlm"));
    {
        const int columns = qEnvironmentVariableIntValue("QUELMO_BENCH_COLUMNS");
        const QByteArray bytes = columns > 0 ? benchRealCsv(bench::RealList(), rows, columns) : benchCsv(rows);
        if (!writeBytes(csv, bytes))
            return 1;
        std::printf("== the peak of import + save (%s window): %d rows x 10 columns of %s, CSV %.1f MB, %d processes; "
                    "medians [low-high]\n",
                    multi ? "multi-line" : "single-line", rows, qPrintable(benchDataLabel()), double(bytes.size()) / 1e6,
                    runs);
    }
    std::vector<Run> all;
    for (int i = 0; i < runs; ++i) {
        QFile::remove(qlm);
        all.push_back(runChild({multi ? QStringLiteral("--peak-child-multi") : QStringLiteral("--peak-child"), csv, qlm}));
        if (!all.back().ok || all.back().v.value("rows") != rows) {
            std::printf("run %d FAILED\n", i + 1);
            return 1;
        }
    }
    for (Run &r : all) {
        r.v.insert(QStringLiteral("wholePeakMib"), r.peakMiB);
        r.v.insert(QStringLiteral("wholeFaults"), double(r.faults));
        r.v.insert(QStringLiteral("wholeWall"), r.wall);
        r.v.insert(QStringLiteral("wholeUser"), r.user);
        r.v.insert(QStringLiteral("wholeSystem"), r.system);
    }
    const struct {
        const char *label, *key, *unit;
    } lines[] = {
        {"whole process: peak resident", "wholePeakMib", "MiB"},
        {"whole process: page faults", "wholeFaults", "   "},
        {"whole process: wall", "wholeWall", "s  "},
        {"whole process: user", "wholeUser", "s  "},
        {"whole process: system", "wholeSystem", "s  "},
        {"after start-up: resident", "startMib", "MiB"},
        {"after start-up: heap in use", "startHeap", "MiB"},
        {"after start-up: file pages", "startFile", "MiB"},
        {"the cells (the store's own count)", "cellMib", "MiB"},
        {"imported: resident", "importedMib", "MiB"},
        {"imported: heap in use", "importedHeap", "MiB"},
        {"imported: resident besides the cells", "importedBesideMib", "MiB"},
        {"import's peak (watched)", "importPeakMib", "MiB"},
        {"peak (watched)", "peakMib", "MiB"},
        {"peak besides the cells", "peakBesideMib", "MiB"},
        {"peak besides the cells and start-up", "peakBesideStartMib", "MiB"},
        {"heap in use at the peak (arenas)", "peakHeap", "MiB"},
        {"heap in use at the peak (its own mappings)", "peakMapped", "MiB"},
        {"file pages at the peak", "peakFile", "MiB"},
        {"step of the peak (1 import, 2 save)", "peakStep", "   "},
        {"after the save: resident", "savedMib", "MiB"},
    };
    for (const auto &line : lines) {
        std::vector<double> v;
        for (const Run &r : all)
            v.push_back(r.v.value(QString::fromLatin1(line.key)));
        const Range g = rangeOf(v);
        std::printf("   %-44s %10.1f %s [%.1f-%.1f]\n", line.label, g.median, line.unit, g.low, g.high);
    }
    return 0;
}

// ---- the same in the program itself ------------------------------------------------------------

// One run of the program as a user runs it; false when a step did not come.
bool realAppOnce(const QString &csv, const QString &qlm, bool fillScreen, QMap<QString, double> &v,
                 QMap<QString, double> &fonts)
{
    bench::RealProgram p;
    if (!p.started())
        return false;
    const auto settled = [] { usleep(300000); }; // a person reads the window before acting
    const auto take = [&v](const char *step, const bench::ProcessMemory &m) {
        v.insert(QStringLiteral("%1Mib").arg(QLatin1String(step)), m.resident);
        v.insert(QStringLiteral("%1Anon").arg(QLatin1String(step)), m.anonymous);
        v.insert(QStringLiteral("%1File").arg(QLatin1String(step)), m.file);
        v.insert(QStringLiteral("%1Shared").arg(QLatin1String(step)), m.shared);
    };
    settled();
    take("start", p.memory());
    p.setStep(1);
    p.chooseFromFirstMenu(3); // 新規, 開く, テキスト読み込み... (the items on with no document)
    if (p.waitForWindow(QStringLiteral("読み込み設定 — *")).isEmpty())
        return false;
    settled();
    p.key(QStringLiteral("Return")); // the dialog's defaults
    if (p.waitForWindow(QStringLiteral("開く — *")).isEmpty())
        return false;
    settled();
    take("chooser", p.memory());
    p.setStep(2);
    p.type(csv);
    const QStringList known = p.shownWindowIds();
    p.key(QStringLiteral("Return"));
    // The import's progress window: the first new window that is not its table's.
    v.insert(QStringLiteral("progressAt"), p.secondsToNewWindow(known, QFileInfo(csv).fileName() + QStringLiteral("*")));
    const QString imported = p.waitForWindow(QFileInfo(csv).fileName() + QStringLiteral("[*] — *"));
    if (imported.isEmpty())
        return false;
    settled();
    take("imported", p.memory());
    v.insert(QStringLiteral("importPeak"), p.memory().peak);
    if (fillScreen) {
        // A person looks through the table in a window as large as the screen before saving it.
        p.useWindow(imported);
        p.fillScreen();
        p.waitUntilIdle();
        take("filled", p.memory());
    }
    p.setStep(3);
    p.key(QStringLiteral("ctrl+s"));
    if (p.waitForWindow(QStringLiteral("保存 — *")).isEmpty())
        return false;
    settled();
    take("saveChooser", p.memory());
    v.insert(QStringLiteral("saveChooserPeak"), p.memory().peak);
    p.type(qlm);
    p.key(QStringLiteral("Return"));
    if (p.waitForWindow(QFileInfo(qlm).fileName() + QStringLiteral(" — *")).isEmpty())
        return false;
    take("saved", p.memory());
    fonts = p.mappedFiles(QRegularExpression(QStringLiteral("\\.(ttf|ttc|otf|otc)$")));
    v.insert(QStringLiteral("watchedPeak"), p.watchedPeak());
    v.insert(QStringLiteral("peakStep"), p.stepAtPeak());
    v.insert(QStringLiteral("wholePeak"), p.end());
    return QFileInfo(qlm).size() > 0;
}

int realAppPeak(int &argc, char **argv, int rows, int runs, bool fillScreen)
{
    QCoreApplication qapp(argc, argv);
    if (const QString missing = bench::RealProgram::missing(); !missing.isEmpty()) {
        std::printf("the program itself: needs %s\n", qPrintable(missing));
        return 1;
    }
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("table.csv")), qlm = dir.filePath(QStringLiteral("table.qlm"));
    {
        const int columns = qEnvironmentVariableIntValue("QUELMO_BENCH_COLUMNS");
        const QByteArray bytes = columns > 0 ? benchRealCsv(bench::RealList(), rows, columns) : benchCsv(rows);
        if (!writeBytes(csv, bytes))
            return 1;
        std::printf("== the peak of import + save in the program itself (%s, on the X server, driven through its "
                    "menus and choosers): %d rows x %d columns of %s, CSV %.1f MB, %d processes; medians [low-high]\n",
                    qPrintable(QFileInfo(bench::RealProgram::executable()).fileName()), rows, columns > 0 ? columns : 10,
                    qPrintable(benchDataLabel()), double(bytes.size()) / 1e6, runs);
        std::printf("   the machine: %s; LANG of the program ja_JP.UTF-8; the document window %s\n",
                    qPrintable(bench::machineNotes()),
                    fillScreen ? "made as large as the screen before the save" : "as the program opens it");
    }
    QMap<QString, double> fonts;
    std::vector<QMap<QString, double>> all;
    for (int i = 0; i < runs; ++i) {
        QFile::remove(qlm);
        QMap<QString, double> v;
        if (!realAppOnce(csv, qlm, fillScreen, v, fonts)) {
            std::printf("run %d FAILED (a window did not come)\n", i + 1);
            return 1;
        }
        all.push_back(v);
    }
    const struct {
        const char *label, *key;
    } lines[] = {
        {"the import's progress window shown, s after the chooser's answer", "progressAt"},
        {"whole process: peak resident", "wholePeak"},
        {"peak (watched)", "watchedPeak"},
        {"step of the peak (1 dialogs, 2 import, 3 save)", "peakStep"},
        {"started: resident", "startMib"},
        {"started: anonymous", "startAnon"},
        {"started: file pages", "startFile"},
        {"chooser open, before the import: resident", "chooserMib"},
        {"chooser open: anonymous", "chooserAnon"},
        {"chooser open: file pages", "chooserFile"},
        {"chooser open: shared (the X server's images)", "chooserShared"},
        {"import's peak (VmHWM once imported)", "importPeak"},
        {"imported: resident", "importedMib"},
        {"imported: anonymous", "importedAnon"},
        {"imported: file pages", "importedFile"},
        {"window as large as the screen: resident", "filledMib"},
        {"window as large as the screen: anonymous", "filledAnon"},
        {"window as large as the screen: file pages", "filledFile"},
        {"window as large as the screen: shared", "filledShared"},
        {"the save's chooser open: resident", "saveChooserMib"},
        {"the save's chooser open: anonymous", "saveChooserAnon"},
        {"the save's chooser open: shared", "saveChooserShared"},
        {"the save's chooser open: peak so far (VmHWM)", "saveChooserPeak"},
        {"saved: resident", "savedMib"},
        {"saved: anonymous", "savedAnon"},
        {"saved: file pages", "savedFile"},
    };
    for (const auto &line : lines) {
        if (!fillScreen && std::strncmp(line.key, "filled", 6) == 0)
            continue;
        std::vector<double> v;
        for (const auto &r : all)
            v.push_back(r.value(QString::fromLatin1(line.key)));
        const Range g = rangeOf(v);
        const bool seconds = std::strcmp(line.key, "progressAt") == 0;
        std::printf(seconds ? "   %-48s %8.3f %s [%.3f-%.3f]\n" : "   %-48s %8.1f %s [%.1f-%.1f]\n", line.label, g.median,
                    std::strcmp(line.key, "peakStep") == 0 ? "   " : seconds ? "s  "
                                                                             : "MiB",
                    g.low, g.high);
    }
    std::printf("   font files resident once saved (the last run):");
    for (auto f = fonts.cbegin(); f != fonts.cend(); ++f)
        std::printf(" %s %.1f MiB;", qPrintable(f.key()), f.value());
    std::printf("\n");
    return 0;
}

} // namespace

// ---- what an import holds beside its table ----------------------------------------------------

// Prints the figure and returns the failures (0 or 1).
int besideTable(const BenchHome &home, int rows)
{
    exchange::ImportOptions o;
    o.encoding = QStringLiteral("Shift-JIS");
    const auto import = [&](const QString &name, int n) {
        const QString path = home.filePath(name);
        if (!writeBytes(path, benchCsv(n)))
            return exchange::ImportRead{};
        fw::LongTask task(QStringLiteral("読み込んでいます…"));
        return exchange::readImport(path, o, task);
    };
    // The codec and the code an import runs come in on first use: pages no import holds.
    if (!import(QStringLiteral("short.csv"), 100).ok())
        return 1;
    const QString path = home.filePath(QStringLiteral("beside.csv"));
    if (!writeBytes(path, benchCsv(rows)))
        return 1;
    const double file = double(QFileInfo(path).size()) / 1048576.0;
    malloc_trim(0);
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1) {
        std::printf("beside the table: the system keeps the peak resident size from the start; not measured\n");
        return 0;
    }
    clear.close();
    const double before = double(procStatusKb("VmRSS")) / 1024;
    const double cpu = cpuSeconds();
    fw::LongTask task(QStringLiteral("読み込んでいます…"));
    const exchange::ImportRead read = exchange::readImport(path, o, task);
    const double spent = cpuSeconds() - cpu;
    const double peak = double(procStatusKb("VmHWM")) / 1024;
    if (!read.ok() || !read.table || read.table->rows() != rows) {
        std::printf("beside the table: the import failed\n");
        return 1;
    }
    const double table = double(read.table->bytes()) / 1048576.0;
    const double beside = peak - before - table;
    std::printf("beside the table: %d rows (%.1f MiB of Shift-JIS), %.2f s of CPU; resident before %.1f MiB, "
                "peak %.1f MiB, the table %.1f MiB: %.1f MiB beside it (limit 10 MiB)\n",
                rows, file, spent, before, peak, table, beside);
    if (beside > 10.0) {
        std::printf("FAIL: the import held %.1f MiB beside its table at its peak (limit 10 MiB)\n", beside);
        return 1;
    }
    return 0;
}

int main(int argc, char **argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--beside") == 0) {
        BenchHome home;
        QCoreApplication qapp(argc, argv);
        benchPrintData();
        return besideTable(home, argc >= 3 ? std::atoi(argv[2]) : 240000);
    }
    const bool multiChild = argc >= 2 && std::strcmp(argv[1], "--peak-child-multi") == 0;
    if (argc >= 4 && (multiChild || std::strcmp(argv[1], "--peak-child") == 0))
        return childPeak(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), multiChild);
    if (argc >= 2 && std::strcmp(argv[1], "--real-app") == 0) {
        const bool fill = argc >= 5 && std::strcmp(argv[4], "--fill-screen") == 0;
        return realAppPeak(argc, argv, argc >= 3 ? std::atoi(argv[2]) : 1000000, argc >= 4 ? std::atoi(argv[3]) : 5, fill);
    }
    const bool multi = argc >= 2 && std::strcmp(argv[1], "--peak-multi") == 0;
    if (argc >= 2 && (multi || std::strcmp(argv[1], "--peak") == 0))
        return importPeak(argc, argv, argc >= 3 ? std::atoi(argv[2]) : 1000000, argc >= 4 ? std::atoi(argv[3]) : 5, multi);
    BenchHome home;
    QApplication qapp(argc, argv);
    fw::testing::setScripted(true);
    App app;

    const int rows = 100000;
    QByteArray text = benchCsv(rows);
    benchPrintData();
    const QString path = home.filePath(QStringLiteral("big.txt"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
            return 1;
    }
    text.clear();
    text.squeeze();

    int failures = besideTable(home, 240000);
    exchange::ImportOptions o;
    o.encoding = QStringLiteral("Shift-JIS");
    settle();
    malloc_trim(0);
    const double heap0 = heapMb();
    const long rss0 = procStatusKb("VmRSS");
    std::printf("before: heap %.1f MB, resident %.1f MB\n", heap0, double(rss0) / 1024);
    double lastHeld = 0;
    for (int cycle = 1; cycle <= 3; ++cycle) {
        QElapsedTimer t;
        t.start();
        QPointer<SingleLineWindow> w = exchange::openTextImport(o, path, QStringLiteral("big"));
        if (!w || w->grid()->cells().rowCount() != rows) {
            std::printf("cycle %d: import failed\n", cycle);
            return 1;
        }
        const qint64 importMs = t.elapsed();
        const double heapOpen = heapMb();
        fw::testing::pushButton(Globals::CautionAlternate); // 保存しない
        w->close();
        settle();
        if (w) {
            std::printf("cycle %d: window not closed\n", cycle);
            return 1;
        }
        const double heapAfter = heapMb();
        const long rssAfter = procStatusKb("VmRSS");
        const qsizetype logLines = DebugConsoleModule::gDebugConsole ? DebugConsoleModule::gDebugConsole->logView()->count() : 0;
        lastHeld = heapAfter - heap0;
        std::printf("cycle %d: import %.2f s, heap open %.1f MB, after close %.1f MB (held %+.1f MB), "
                    "resident %.1f MB (%+.1f MB), log %lld lines\n",
                    cycle, double(importMs) / 1000, heapOpen, heapAfter, lastHeld,
                    double(rssAfter) / 1024, double(rssAfter - rss0) / 1024, static_cast<long long>(logLines));
    }
    DebugConsoleModule::Release();
    settle();
    std::printf("with the debug log closed: heap held %+.1f MB\n", heapMb() - heap0);
    if (lastHeld > 8.0) {
        std::printf("FAIL: %.1f MB of heap held after three cycles (limit 8 MB)\n", lastHeld);
        ++failures;
    }

    // Cancelled imports of a million rows: the person presses キャンセル at 80 %.
    {
        QByteArray big = benchCsv(1000000);
        const QString bigPath = home.filePath(QStringLiteral("million.txt"));
        if (!writeBytes(bigPath, big))
            return 1;
        std::printf("cancelled imports of %lld MB (1 000 000 rows):\n", static_cast<long long>(big.size() >> 20));
        big = QByteArray();
        settle();
        malloc_trim(0);
        const long cancelRss0 = procStatusKb("VmRSS");
        const double cancelHeap0 = heapMb();
        // The progress window shows as it does for a person, the import of a million rows
        // running far longer than it waits.
        long held = 0;
        for (int cycle = 1; cycle <= 3; ++cycle) {
            fw::testing::Answer a;
            a.expectKind = QStringLiteral("progress");
            a.act = [](QWidget *w) {
                auto *d = static_cast<QProgressDialog *>(w);
                auto *watch = new QTimer(d);
                QObject::connect(watch, &QTimer::timeout, d, [d, watch] {
                    if (d->value() < 800)
                        return;
                    watch->stop();
                    std::printf("(キャンセル at %d %%, heap %.1f MB) ", d->value() / 10, heapMb());
                    for (QPushButton *b : d->findChildren<QPushButton *>())
                        if (b->text() == QStringLiteral("キャンセル"))
                            b->click();
                });
                watch->start(0);
            };
            fw::testing::push(a);
            const QPointer<SingleLineWindow> w = exchange::openTextImport(o, bigPath, QStringLiteral("million"));
            settle();
            if (w) {
                std::printf("cycle %d: the import was not cancelled\n", cycle);
                return 1;
            }
            held = procStatusKb("VmRSS") - cancelRss0;
            std::printf("cancel %d: heap %+.1f MB, resident %+.1f MB\n", cycle, heapMb() - cancelHeap0, double(held) / 1024);
        }
        if (held > 5 * 1024) {
            std::printf("FAIL: %.1f MB resident held after three cancelled imports (limit 5 MB)\n", double(held) / 1024);
            ++failures;
        }
    }

    // One line of 50 MB, imported, shown and painted.
    {
        const QByteArray line = QByteArray("abcdefghij").repeated(5 << 20) + "\n";
        const QString linePath = home.filePath(QStringLiteral("line.txt"));
        if (!writeBytes(linePath, line))
            return 1;
        settle();
        malloc_trim(0);
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5"), clear.close();
        const long rss = procStatusKb("VmRSS");
        const double cpu = cpuSeconds();
        exchange::ImportOptions lo = o;
        lo.header = false;
        QPointer<SingleLineWindow> w = exchange::openTextImport(lo, linePath, QStringLiteral("line"));
        if (!w)
            return 1;
        w->grab();
        const double spent = cpuSeconds() - cpu;
        const long peak = procStatusKb("VmHWM") - rss;
        std::printf("one 50 MB line: %.2f s of CPU, peak resident %+.1f MB (%.1f times the file)\n", spent,
                    double(peak) / 1024, double(peak) * 1024 / double(line.size()));
        if (double(peak) * 1024 > 8.0 * double(line.size())) {
            std::printf("FAIL: the peak is over 8 times the file\n");
            ++failures;
        }
        fw::testing::pushButton(Globals::CautionAlternate); // 保存しない
        w->close();
        settle();
    }
    return failures == 0 ? 0 : 1;
}
