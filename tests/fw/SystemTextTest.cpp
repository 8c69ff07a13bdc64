// Qt's own texts in Japanese, and the reasons of failed file operations in Japanese.
#include "fw/core/SystemText.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

TEST(SystemText, QtsOwnDialogsAndButtonsSpeakJapanese)
{
    ASSERT_TRUE(fw::installQtTranslation());
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
    EXPECT_EQ(box.button(QDialogButtonBox::Save)->text(), QStringLiteral("保存"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("アドレス:"));
    // What the catalogue lacks of the print dialog.
    EXPECT_EQ(QCoreApplication::translate("QPrintSettingsOutput", "Pages"), QStringLiteral("ページ指定"));
    EXPECT_EQ(QCoreApplication::translate("QPrintSettingsOutput", "Double Sided Printing"), QStringLiteral("両面印刷"));
}

TEST(SystemText, FileErrorsAreGivenInJapanese)
{
    QTemporaryDir dir;
    struct Case {
        const char *what;
        std::function<QString()> fail;
        QString want;
    };
    const Case cases[] = {
        {"missing file", [&] {
             QFile f(dir.filePath("none/there.qlm"));
             EXPECT_FALSE(f.open(QIODevice::ReadOnly));
             return fw::fileErrorReason(f);
         }, QStringLiteral("ファイルまたはフォルダが見つかりません。")},
        {"a folder in place of a file", [&] {
             QSaveFile f(dir.path());
             const bool ok = f.open(QIODevice::WriteOnly) && f.commit();
             EXPECT_FALSE(ok);
             return fw::fileErrorReason(f);
         }, QString()},
    };
    for (const Case &c : cases) {
        const QString reason = c.fail();
        if (!c.want.isEmpty()) {
            EXPECT_EQ(reason, c.want) << c.what;
        }
        // Whatever the system said, the reason is Japanese.
        EXPECT_FALSE(reason.isEmpty()) << c.what;
        EXPECT_TRUE(std::any_of(reason.begin(), reason.end(), [](QChar ch) { return ch.unicode() >= 0x3000; }))
            << c.what << ": " << reason.toStdString();
    }
    EXPECT_EQ(fw::errnoReason(EACCES), QStringLiteral("アクセス権がありません。"));
    EXPECT_EQ(fw::fileErrorReason(QFileDevice::WriteError, QStringLiteral("No space left on device")),
              QStringLiteral("ディスクの空き容量が足りません。"));
    EXPECT_EQ(fw::fileErrorReason(QFileDevice::UnspecifiedError, QStringLiteral("Unknown error")),
              QStringLiteral("原因不明のエラーが起きました。"));
}

TEST(SystemText, AFullDiskIsNamedWhereverTheWriteStops)
{
    // The system's full device takes nothing: buffered or not, small or large, the reason is the
    // full disk, never an unknown error.
    for (const qsizetype size : {qsizetype(10), qsizetype(1) << 20}) {
        for (const bool unbuffered : {false, true}) {
            QFile f(QStringLiteral("/dev/full"));
            if (!f.open(QIODevice::WriteOnly | (unbuffered ? QIODevice::Unbuffered : QIODevice::NotOpen)))
                GTEST_SKIP() << "no /dev/full";
            QString why;
            EXPECT_FALSE(fw::writeFully(f, QByteArray(size, 'x'), &why)) << size;
            EXPECT_EQ(why, QStringLiteral("ディスクの空き容量が足りません。")) << size << unbuffered;
        }
    }
    QTemporaryDir dir;
    QFile ok(dir.filePath(QStringLiteral("ok")));
    ASSERT_TRUE(ok.open(QIODevice::WriteOnly));
    EXPECT_TRUE(fw::writeFully(ok, QByteArray(100000, 'y')));
    ok.close();
    EXPECT_EQ(QFileInfo(ok).size(), 100000);
}

TEST(SystemText, AWriteTheSystemCutsShortIsNamedByItsReason)
{
    // Files of the process may grow to 4096 bytes for a while (the signal that would end it
    // ignored): the buffer going out takes what fits, and the system says why only when the
    // rest is tried.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto restore = qScopeGuard([&] {
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    });
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("big")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(QByteArray(4000, 'a')), 4000); // waiting in the buffer
    QString why;
    EXPECT_FALSE(fw::writeFully(f, QByteArray(200, 'b'), &why));
    EXPECT_EQ(why, QStringLiteral("ファイルが大きすぎます。"));
}

// A long write goes onto the disk in pieces, asking after each whether to go on: told to stop,
// it stops there with no reason to report.
TEST(SystemText, ALongWriteGoesByInPiecesAndCanBeStopped)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray bytes(qsizetype(fw::kDiskPieceBytes * 2 + 5), 'x');
    const struct {
        int stopAfter; // asks answered yes before a no; -1: never a no
        bool whole;
        qint64 size;
        int asked;
    } cases[] = {
        {-1, true, qint64(bytes.size()), 3},
        {1, false, fw::kDiskPieceBytes * 2, 2},
    };
    for (const auto &k : cases) {
        QFile f(dir.filePath(QStringLiteral("piece%1").arg(k.stopAfter)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        int asked = 0;
        qint64 last = 0;
        QString why;
        const bool ok = fw::writeFully(f, bytes, &why, [&](qint64 done, qint64 total) {
            EXPECT_EQ(total, bytes.size());
            EXPECT_GT(done, last);
            last = done;
            ++asked;
            return k.stopAfter < 0 || asked <= k.stopAfter;
        });
        f.close();
        EXPECT_EQ(ok, k.whole) << k.stopAfter;
        EXPECT_TRUE(why.isEmpty()) << qPrintable(why);
        EXPECT_EQ(QFileInfo(f.fileName()).size(), k.size) << k.stopAfter;
        EXPECT_EQ(asked, k.asked) << k.stopAfter;
    }
}

// A long file fed a piece at a time goes on to the disk while it is written, and is whole once
// finished: every byte where it was written, in every kind of file and cut of pieces; a write the
// system refuses part-way stops there and names why.
TEST(SystemTextSlow, AFileFedInPiecesIsWholeOnceFinishedAndAStopIsNamed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const qint64 piece = fw::kDiskPieceBytes;
    QByteArray bytes(qsizetype(piece * 3 + 12345), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char('a' + (i * 7 + i / 4099) % 26);
    const struct {
        const char *what;
        qsizetype cut; // the bytes handed over at a time
        int kind;      // 0 a buffered QSaveFile, 1 an unbuffered QFile, 2 a longer file written over from its start
        qint64 limit;  // the largest file the process may write; 0 none
        fw::DiskFeed::Mode mode;
        bool taken = false; // each piece handed as the buffer it is in, which the feed may keep
    } cases[] = {
        {"pieces of a megabyte into a new version", qsizetype(1) << 20, 0, 0, fw::DiskFeed::Here},
        {"odd pieces larger than the disk's", qsizetype(piece + 4097), 0, 0, fw::DiskFeed::Here},
        {"small pieces, unbuffered", 65536 + 3, 1, 0, fw::DiskFeed::Here},
        {"over a longer file", qsizetype(1) << 20, 2, 0, fw::DiskFeed::Here},
        {"stopped by a size limit two pieces in", qsizetype(1) << 20, 1, piece * 2 + 5000, fw::DiskFeed::Here},
        {"written behind, into a new version", qsizetype(1) << 20, 0, 0, fw::DiskFeed::Behind},
        {"written behind, odd pieces, unbuffered", qsizetype(piece + 4097), 1, 0, fw::DiskFeed::Behind},
        {"written behind over a longer file", 65536 + 3, 2, 0, fw::DiskFeed::Behind},
        {"written behind, stopped by a size limit", qsizetype(1) << 20, 0, piece * 2 + 5000, fw::DiskFeed::Behind},
        {"written behind, stopped by a size limit in the last piece", qsizetype(1) << 20, 1, bytes.size() - 7,
         fw::DiskFeed::Behind},
        {"buffers taken, behind", qsizetype(piece / 3 + 1), 0, 0, fw::DiskFeed::Behind, true},
        {"buffers taken, behind, stopped by a size limit", 65536 + 3, 1, piece + 5000, fw::DiskFeed::Behind, true},
        {"buffers handed over but written here", qsizetype(1) << 20, 1, 0, fw::DiskFeed::Here, true},
    };
    for (const auto &c : cases) {
        const QString name = dir.filePath(QString::fromLatin1(c.what));
        if (c.kind == 2) {
            QFile old(name);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            ASSERT_EQ(old.write(QByteArray(bytes.size() + 100, 'z')), bytes.size() + 100);
        }
        rlimit was{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (c.limit > 0) {
            rlimit small = was;
            small.rlim_cur = rlim_t(c.limit);
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        const auto restore = qScopeGuard([&] {
            ::setrlimit(RLIMIT_FSIZE, &was);
            std::signal(SIGXFSZ, oldHandler);
        });
        QSaveFile saved(name);
        QFile plain(name);
        QFileDevice &f = c.kind == 0 ? static_cast<QFileDevice &>(saved) : plain;
        ASSERT_TRUE(c.kind == 0 ? saved.open(QIODevice::WriteOnly)
                                : plain.open(c.kind == 1 ? QIODevice::WriteOnly | QIODevice::Unbuffered
                                                         : QIODevice::ReadWrite))
            << c.what;
        if (c.kind == 2) {
            ASSERT_EQ(f.write("."), 1); // waiting in the file's own buffer when the feed starts
        }
        fw::DiskFeed feed(f, c.mode);
        QString why;
        bool ok = true;
        qsizetype done = 0;
        // Refilled at once with the next piece, a buffer the feed still wrote from would show in
        // the file; the bytes past each piece's end are not the file's.
        std::vector<char> buffer;
        for (; done < bytes.size() && ok; done += c.cut) {
            const QByteArrayView next = QByteArrayView(bytes).sliced(done, std::min(c.cut, bytes.size() - done));
            if (!c.taken) {
                ok = feed.write(next, &why);
                continue;
            }
            buffer.assign(size_t(next.size()) + 100, '#');
            std::memcpy(buffer.data(), next.data(), size_t(next.size()));
            ok = feed.write(buffer, next.size(), &why);
        }
        ok = ok && feed.finish(&why);
        if (c.kind == 0 && ok)
            ok = saved.commit();
        else
            feed.stop(); // nothing else touches the file before
        if (c.kind != 0)
            plain.close();
        if (c.kind == 0 && c.limit > 0) {
            // A new version given up: the file was never made.
            EXPECT_FALSE(ok) << c.what;
            EXPECT_EQ(why, QStringLiteral("ファイルが大きすぎます。")) << c.what;
            EXPECT_FALSE(QFileInfo::exists(name)) << c.what;
            EXPECT_LT(done, bytes.size()) << c.what;
            continue;
        }
        QFile back(name);
        ASSERT_TRUE(back.open(QIODevice::ReadOnly)) << c.what;
        const QByteArray got = back.readAll();
        // Over a longer file, the byte waiting in its buffer came first.
        const QByteArray expected = c.kind == 2 ? "." + bytes : bytes;
        if (c.limit > 0) {
            EXPECT_FALSE(ok) << c.what;
            EXPECT_EQ(why, QStringLiteral("ファイルが大きすぎます。")) << c.what;
            EXPECT_EQ(got.size(), c.limit) << c.what;
            EXPECT_TRUE(got == expected.left(got.size())) << c.what;
            if (c.limit < piece * 3) {
                EXPECT_LT(done, bytes.size()) << c.what << ": the writing stopped soon after the file did";
            }
            continue;
        }
        EXPECT_TRUE(ok) << c.what << ": " << qPrintable(why);
        EXPECT_TRUE(why.isEmpty()) << c.what;
        ASSERT_EQ(got.size(), expected.size() + (c.kind == 2 ? 99 : 0)) << c.what;
        EXPECT_TRUE(got.left(expected.size()) == expected) << c.what;
    }
}
