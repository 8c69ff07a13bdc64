// Start-up beside preferences and key-assignment files far above their 1 MB limit: both are
// refused without being read. For files of 1 MB (read), of one byte more and of 100 MB (both
// refused), the time the start-up spends on the two files and the growth of the peak resident
// size while it does. The refusal of the 100 MB files may cost no more than that of the small
// ones (which pays for the first message shown) and 1 s and 8 MB more; else, or when a file above
// the limit is read, the benchmark fails. Each size is read in five start-ups: the median time
// with the lowest and highest, user and system time, page faults, and the peak's growth.
#include "BenchChild.h"
#include "BenchHome.h"
#include "app/App.h"
#include "common/Globals.h"
#include "common/SettingsInUse.h"
#include "fw/core/BinaryStream.h"
#include "fw/Testing.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <vector>

namespace {

// The peak resident size starts again from the present one.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The bytes, then zeros up to size (a sparse file: it costs the disk nothing, a reader all of it).
bool writePadded(const QString &path, const QByteArray &bytes, qint64 size)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.resize(size);
}

QByteArray prefBytes()
{
    fw::BinaryStream s;
    s.WritePString(QByteArray("pref"));
    s.WriteInt32(51);
    for (int i = 0; i < 51; ++i)
        s.WritePString(QByteArray::number(i == 31 ? 3 : 100 + i));
    s.WriteInt32(21);
    for (int i = 0; i < 21; ++i) {
        if (i >= 17 && i <= 19)
            s.WriteBlock(QByteArray());
        else
            s.WritePString("t" + QByteArray::number(i));
    }
    return s.data();
}

QByteArray keyBytes()
{
    fw::BinaryStream s;
    s.WritePString(QByteArray("scut"));
    s.WriteInt32(8);
    for (int i = 1; i <= 8; ++i)
        s.WriteInt32(i);
    return s.data();
}

} // namespace

int main(int argc, char **argv)
{
    BenchHome home;
    QApplication qapp(argc, argv);
    constexpr qint64 kMb = 1024 * 1024;
    int failures = 0;
    double smallMs = 0;
    double smallMb = 0;
    for (const qint64 size : {kMb, kMb + 1, 100 * kMb}) {
        // Five start-ups beside the same files: the median with the lowest and highest.
        bench::Samples times;
        std::vector<double> grew;
        bool read = false, readEver = false;
        for (int run = 0; run < 5; ++run) {
            const QString folder = App::prefFolder();
            QDir(folder).removeRecursively();
            const bool written = writePadded(QDir(folder).filePath("pref"), prefBytes(), size)
                                 && writePadded(QDir(folder).filePath("shortcut"), keyBytes(), size);
            if (!written) {
                std::printf("cannot write the files\n");
                return 1;
            }
            fw::testing::reset();
            fw::testing::setScripted(true);
            fw::testing::setDeclineWhenEmpty(true);
            App app;
            app.resetRunState();
            app.initPalette();
            app.resetPreferences();
            app.resetKeyAssignments();
            resetPeak();
            const long rss0 = statusKb("VmRSS");
            times.add(bench::measure([&] {
                app.readPreferences();
                app.readKeyAssignments();
            }));
            grew.push_back(double(statusKb("VmHWM") - rss0) / 1024);
            read = app.settings().values[50] == 150 && app.settings().keyCodes[0] == 1;
            readEver = readEver || read;
        }
        const double ms = times.wall().median * 1e3;
        const bench::Spread grewMb = bench::spreadOf(grew);
        std::printf("%11lld-byte files: %s, %s, peak resident %+.1f MB [%+.1f-%+.1f]\n", static_cast<long long>(size),
                    read ? "read" : "refused", times.text(1e3, "ms").c_str(), grewMb.median, grewMb.low, grewMb.high);
        if (size == kMb + 1) {
            smallMs = ms;
            smallMb = grewMb.median;
        }
        if (size > kMb && readEver) {
            std::printf("FAIL: a file above the limit was read\n");
            ++failures;
        }
        if (size > kMb + 1 && (ms > smallMs + 1000 || grewMb.median > smallMb + 8)) {
            std::printf("FAIL: refusing it took 1 s or 8 MB more than refusing a file just above the limit\n");
            ++failures;
        }
        if (size == kMb && !read) {
            std::printf("FAIL: files of the limit's size were not read\n");
            ++failures;
        }
    }
    QDir(App::prefFolder()).removeRecursively();
    return failures ? 1 : 0;
}
