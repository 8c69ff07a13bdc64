// Saving and opening a large multi-line document: 100 000 rows x 10 columns of the
// benchmarks' table (BenchTable.h: the real list unless told). Prints the time of each (medians of five with the lowest and highest,
// user and system time, page faults), and the peak memory while opening against the size of the
// opened document in memory.
#include "docfile/DocumentFile.h"
#include "BenchChild.h"
#include "BenchDocument.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <string>
#include <vector>

// Every allocation of the process (Qt's included) is counted here, so that the peak while opening
// is exact rather than what the kernel's resident-size sampling happens to catch.
extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void __libc_free(void *);
void *__libc_memalign(size_t, size_t);
}

namespace {
std::atomic<long long> gLive{0}, gPeak{0};
void counted(long long delta)
{
    const long long now = gLive.fetch_add(delta) + delta;
    long long p = gPeak.load();
    while (now > p && !gPeak.compare_exchange_weak(p, now)) {
    }
}
} // namespace

extern "C" {
void *malloc(size_t n)
{
    void *p = __libc_malloc(n);
    if (p)
        counted(static_cast<long long>(malloc_usable_size(p)));
    return p;
}
void *calloc(size_t n, size_t m)
{
    void *p = __libc_calloc(n, m);
    if (p)
        counted(static_cast<long long>(malloc_usable_size(p)));
    return p;
}
void *realloc(void *old, size_t n)
{
    const long long before = old ? static_cast<long long>(malloc_usable_size(old)) : 0;
    void *p = __libc_realloc(old, n);
    if (p)
        counted(static_cast<long long>(malloc_usable_size(p)) - before);
    else if (n == 0)
        counted(-before);
    return p;
}
void free(void *p)
{
    if (p)
        counted(-static_cast<long long>(malloc_usable_size(p)));
    __libc_free(p);
}
void *memalign(size_t a, size_t n)
{
    void *p = __libc_memalign(a, n);
    if (p)
        counted(static_cast<long long>(malloc_usable_size(p)));
    return p;
}
int posix_memalign(void **out, size_t a, size_t n)
{
    void *p = __libc_memalign(a, n);
    if (!p)
        return 12; // ENOMEM
    counted(static_cast<long long>(malloc_usable_size(p)));
    *out = p;
    return 0;
}
void *aligned_alloc(size_t a, size_t n)
{
    return memalign(a, n);
}
}

namespace {

// Starts a new peak: the kernel's high-water mark is set back to the current size.
void resetPeak()
{
    std::ofstream f("/proc/self/clear_refs");
    f << "5";
}

docfile::Document build(int rows, int cols)
{
    return benchTableDocument(rows, cols);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = 100000, cols = 10;
    constexpr int kRuns = 5;
    QTemporaryDir dir;
    const QString path = dir.filePath("big.qlm");

    bench::Samples saves;
    qint64 bytesWritten = 0;
    {
        const docfile::Document doc = build(rows, cols);
        for (int run = 0; run < kRuns; ++run) {
            bool ok = false;
            saves.add(bench::measure([&] {
                QList<docfile::Unmappable> bad;
                const QByteArray bytes = docfile::write(doc, &bad);
                QSaveFile f(path);
                ok = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
                bytesWritten = bytes.size();
                if (!bad.isEmpty())
                    std::fprintf(stderr, "unexpected unmappable characters\n");
            }));
            if (!ok) {
                std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
                return 1;
            }
        }
    }
    malloc_trim(0);

    // Each open's peak against what it holds; the figures of the median open are reported.
    bench::Samples opens;
    std::vector<double> peaks, helds, rssPeaks, rssHelds;
    qsizetype cellsRead = 0;
    for (int run = 0; run < kRuns; ++run) {
        malloc_trim(0);
        const long before = statusKb("VmRSS");
        resetPeak();
        const long long heapBefore = gLive.load();
        gPeak.store(heapBefore);
        docfile::Document opened;
        bool ok = false;
        opens.add(bench::measure([&] {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                return;
            const QByteArray bytes = f.readAll();
            ok = bool(docfile::read(bytes, opened));
        }));
        if (!ok) {
            std::fprintf(stderr, "cannot read back\n");
            return 1;
        }
        rssPeaks.push_back(double(statusKb("VmHWM") - before) / 1024);
        rssHelds.push_back(double(statusKb("VmRSS") - before) / 1024);
        peaks.push_back(double(gPeak.load() - heapBefore) / 1048576.0);
        helds.push_back(double(gLive.load() - heapBefore) / 1048576.0);
        cellsRead = opened.cells.size();
    }
    const double peak = bench::spreadOf(peaks).median, held = bench::spreadOf(helds).median;

    std::printf("document: %d rows x %d columns of %s, file %.1f MB, %lld cells read; medians "
                "of %d [lowest-highest], user and system time, page faults\n",
                rows, cols, qPrintable(benchDataLabel()), double(bytesWritten) / 1e6,
                static_cast<long long>(cellsRead), kRuns);
    std::printf("save: %s (limit 0.25 s)\n", saves.text().c_str());
    std::printf("open: %s (limit 0.25 s)\n", opens.text().c_str());
    std::printf("opened document in memory: %.1f MB; peak while opening: %.1f MB; ratio %.2f (limit 4)\n", held,
                peak, held > 0 ? peak / held : 0.0);
    std::printf("(resident size: %.1f MB held, high-water %.1f MB)\n", bench::spreadOf(rssHelds).median,
                bench::spreadOf(rssPeaks).median);
    const bool ok = saves.wall().median <= 0.25 && opens.wall().median <= 0.25 && peak <= 4 * held;
    std::printf("%s\n", ok ? "within limits" : "OVER LIMIT");
    return 0;
}
