// A long text import never holds the whole file and its whole text beside the table it builds.
// How little it holds at its peak (a piece of the file and its text at a time, the row list made
// once) is a figure of the benchmark (bench_importmemory --beside), whose bound holds in the
// Release build it is measured in; this margin holds in every build type.
#include "exchange/ImportLoad.h"
#include "fw/LongTask.h"
#include "model/RowTable.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <malloc.h>

namespace {

[[maybe_unused]] double importStatusMib(const char *key) // unused where the sanitizer skips the test
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key) + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

} // namespace

// A file of UTF-8 rows: IDs, codes and words, a Japanese name in each row (240 000: 8.8 MiB).
QByteArray importPeakFile(int rows)
{
    QByteArray text = "ID,code,name,note\n";
    char line[128];
    for (int r = 0; r < rows; ++r) {
        std::snprintf(line, sizeof line, "%d,JP-%07d,", r, int(int64_t(r) * 7919 % 10000000));
        text += line;
        text += QStringLiteral("東京%1,").arg(r % 97).toUtf8();
        text += QByteArray("note of some length ").left(r % 21) + "x\n";
    }
    return text;
}

TEST(ImportPeak, ALongFileIsReadHoldingLessThanItAndItsTextBesideItsTable)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer keeps memory of its own";
#else
    QTemporaryDir dir;
    exchange::ImportOptions o;
    o.encoding = QStringLiteral("UTF-8");
    // A short import first: the codec and the code an import runs are read in on first use,
    // pages of files that are no part of what the import holds.
    {
        const QString path = dir.filePath(QStringLiteral("short.csv"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(importPeakFile(100)) > 0);
        f.close();
        fw::LongTask task(QStringLiteral("読み込んでいます…"));
        ASSERT_TRUE(exchange::readImport(path, o, task).ok());
    }
    constexpr int kRows = 240000;
    const QString path = dir.filePath(QStringLiteral("long.csv"));
    double whole = 0; // the file's bytes and its text's UTF-16 units, in MiB
    {
        const QByteArray text = importPeakFile(kRows);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(text), text.size());
        whole = double(text.size() + 2 * QString::fromUtf8(text).size()) / 1048576.0;
    }
    malloc_trim(0);
    // The peak is counted from here.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        GTEST_SKIP() << "the system keeps the peak resident memory from the start";
    clear.close();
    const double before = importStatusMib("VmRSS:");
    fw::LongTask task(QStringLiteral("読み込んでいます…"));
    exchange::ImportRead read = exchange::readImport(path, o, task);
    const double peak = importStatusMib("VmHWM:");
    ASSERT_TRUE(read.ok() && read.table);
    ASSERT_EQ(read.table->rows(), kRows);
    const int last = kRows - 1;
    EXPECT_EQ(read.table->text(last, 1), QStringLiteral("JP-%1").arg(int(int64_t(last) * 7919 % 10000000), 7, 10, QLatin1Char('0')));
    const double table = double(read.table->bytes()) / 1048576.0;
    EXPECT_LT(peak - before - table, whole) << "MiB: before " << before << ", peak " << peak << ", the table " << table
                                            << ", the file and its text " << whole;
#endif
}
