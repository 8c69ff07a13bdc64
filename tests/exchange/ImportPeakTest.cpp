// What a long text import holds beside the table it builds, at its highest: a piece of the file
// and its text at a time, and the table's row list made once, not grown step by step.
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

TEST(ImportPeak, ALongFileIsReadHoldingLittleBesideItsTable)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer keeps memory of its own";
#else
    // About 20 MB of UTF-8: IDs, codes and words, a Japanese name in each row.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.csv"));
    {
        QByteArray text = "ID,code,name,note\n";
        char line[128];
        for (int r = 0; r < 240000; ++r) {
            std::snprintf(line, sizeof line, "%d,JP-%07d,", r, int(int64_t(r) * 7919 % 10000000));
            text += line;
            text += QStringLiteral("東京%1,").arg(r % 97).toUtf8();
            text += QByteArray("note of some length ").left(r % 21) + "x\n";
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(text), text.size());
    }
    malloc_trim(0);
    // The peak is counted from here.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        GTEST_SKIP() << "the system keeps the peak resident memory from the start";
    clear.close();
    const double before = importStatusMib("VmRSS:");
    exchange::ImportOptions o;
    o.encoding = QStringLiteral("UTF-8");
    fw::LongTask task(QStringLiteral("読み込んでいます…"));
    exchange::ImportRead read = exchange::readImport(path, o, task);
    const double peak = importStatusMib("VmHWM:");
    ASSERT_TRUE(read.ok() && read.table);
    ASSERT_EQ(read.table->rows(), 240000);
    EXPECT_EQ(read.table->text(239999, 1), QStringLiteral("JP-%1").arg(int(int64_t(239999) * 7919 % 10000000), 7, 10, QLatin1Char('0')));
    const double table = double(read.table->bytes()) / 1048576.0;
    EXPECT_LT(peak - before - table, 10.0) << "MiB: before " << before << ", peak " << peak << ", the table " << table;
#endif
}
