// Saving and opening a large multi-line document: 100 000 rows x 10 columns of short Japanese
// text. Prints the time of each, and the peak memory while opening against the size of the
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
    return benchDocument(rows, cols);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = 100000, cols = 10;
    QTemporaryDir dir;
    const QString path = dir.filePath("big.qlm");

    qint64 saveNs = 0, bytesWritten = 0;
    {
        const docfile::Document doc = build(rows, cols);
        QElapsedTimer t;
        t.start();
        QList<docfile::Unmappable> bad;
        const QByteArray bytes = docfile::write(doc, &bad);
        QSaveFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        saveNs = t.nsecsElapsed();
        bytesWritten = bytes.size();
        if (!bad.isEmpty())
            std::fprintf(stderr, "unexpected unmappable characters\n");
    }
    malloc_trim(0);

    const long before = statusKb("VmRSS");
    resetPeak();
    const long long heapBefore = gLive.load();
    gPeak.store(heapBefore);
    QElapsedTimer t;
    t.start();
    docfile::Document opened;
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return 1;
        const QByteArray bytes = f.readAll();
        if (!docfile::read(bytes, opened)) {
            std::fprintf(stderr, "cannot read back\n");
            return 1;
        }
    }
    const qint64 openNs = t.nsecsElapsed();
    const long rssPeak = statusKb("VmHWM") - before;
    const long rssHeld = statusKb("VmRSS") - before;
    const double peak = double(gPeak.load() - heapBefore) / 1048576.0;
    const double held = double(gLive.load() - heapBefore) / 1048576.0;

    std::printf("document: %d rows x %d columns, file %.1f MB, %lld cells read\n", rows, cols,
                double(bytesWritten) / 1e6, static_cast<long long>(opened.cells.size()));
    std::printf("save: %.3f s (limit 0.25 s)\n", double(saveNs) / 1e9);
    std::printf("open: %.3f s (limit 0.25 s)\n", double(openNs) / 1e9);
    std::printf("opened document in memory: %.1f MB; peak while opening: %.1f MB; ratio %.2f (limit 4)\n",
                held, peak, held > 0 ? peak / held : 0.0);
    std::printf("(resident size: %.1f MB held, high-water %.1f MB)\n", double(rssHeld) / 1024,
                double(rssPeak) / 1024);
    const bool ok = saveNs <= 250'000'000 && openNs <= 250'000'000 && peak <= 4 * held;
    std::printf("%s\n", ok ? "within limits" : "OVER LIMIT");
    return 0;
}
