#include "fw/core/FilePath.h"
#include "fw/core/FileRead.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <dirent.h>
#include <functional>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The names in a folder, as the system lists them (Qt's own listing drops names that are not
// UTF-8).
int entriesIn(const QString &folder)
{
    int n = 0;
    if (DIR *d = ::opendir(QFile::encodeName(folder).constData())) {
        while (const dirent *e = ::readdir(d))
            n += qstrcmp(e->d_name, ".") != 0 && qstrcmp(e->d_name, "..") != 0;
        ::closedir(d);
    }
    return n;
}

QByteArray nativeBytesOf(const QByteArray &name)
{
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<none>";
    QByteArray out;
    char buf[4096];
    for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;)
        out.append(buf, n);
    ::close(fd);
    return out;
}

} // namespace

TEST(FilePath, EveryNameComesBackAsItsOwnBytes)
{
    const struct {
        const char *what;
        QByteArray bytes;
        bool qtReaches;
    } cases[] = {
        {"plain", "/tmp/表.qlm", true},
        {"a four-byte character", "/tmp/\xf0\x9f\x98\x80.qlm", true},
        {"a Latin-1 byte", "/tmp/caf\xe9.qlm", false},
        {"a cut sequence at the end", "/tmp/x\xe8\xa1", false},
        {"an overlong slash", "/tmp/\xc0\xaf", false},
        {"a surrogate in UTF-8", "/tmp/\xed\xa0\x80", false},
        {"bytes past U+10FFFF", "/tmp/\xf4\x90\x80\x80\xf5\xff", false},
        {"Shift-JIS", "/tmp/\x95\x5c.qlm", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString text = fw::pathFromNative(c.bytes);
        EXPECT_EQ(fw::nativePath(text), c.bytes);
        EXPECT_EQ(fw::isQtPath(text), c.qtReaches);
        if (c.qtReaches) {
            EXPECT_EQ(text, QString::fromUtf8(c.bytes));
        }
    }
    // A character that a surrogate pair holds is never taken for a byte.
    const QString pair = QString::fromUtf8("/tmp/\xf0\x90\x82\x80"); // U+10080: D800 DC80
    EXPECT_EQ(fw::nativePath(pair), pair.toUtf8());
}

TEST(FilePath, AFileWithANameQtCannotSpellIsReplacedWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray name = QFile::encodeName(dir.path()) + "/caf\xe9.qlm";
    const QString path = fw::pathFromNative(name);
    EXPECT_FALSE(fw::pathExists(path));
    QString why;
    ASSERT_TRUE(fw::replaceFile(path, "first", &why)) << qPrintable(why);
    EXPECT_TRUE(fw::pathExists(path));
    EXPECT_EQ(nativeBytesOf(name), QByteArray("first"));
    // The old file's permissions carry over to the new one.
    ASSERT_EQ(::chmod(name.constData(), 0640), 0);
    const fw::FileIdentity before = fw::fileIdentity(path);
    ASSERT_TRUE(before.known);
    ASSERT_TRUE(fw::replaceFile(path, "second, longer", &why)) << qPrintable(why);
    EXPECT_EQ(nativeBytesOf(name), QByteArray("second, longer"));
    struct stat st {};
    ASSERT_EQ(::stat(name.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_NE(fw::fileIdentity(path), before);
    // Nothing else is left in the folder.
    EXPECT_EQ(entriesIn(dir.path()), 1);
    // A folder that is not there: the reason, nothing written.
    EXPECT_FALSE(fw::replaceFile(fw::pathFromNative(QFile::encodeName(dir.path()) + "/no\xff/x.qlm"), "x", &why));
    EXPECT_FALSE(why.isEmpty());
    ::unlink(name.constData()); // which QTemporaryDir cannot reach
}

// The bytes of a new version made while they are written: each piece goes into the new file, and
// a version given up part-way leaves the old file and nothing beside it.
TEST(FilePath, AFileReplacedPieceByPieceIsWholeOrNotThereAtAll)
{
    QTemporaryDir dir;
    const QByteArray name = QFile::encodeName(dir.path()) + "/piece\xfe.qlm";
    const QString path = fw::pathFromNative(name);
    QString why;
    ASSERT_TRUE(fw::replaceFile(path, "old", &why)) << qPrintable(why);
    const struct {
        QList<QByteArray> pieces;
        bool giveUp; // after the pieces
        QByteArray after;
    } cases[] = {
        {{"new ", "in ", "pieces"}, false, "new in pieces"},
        {{"half ", "a file"}, true, "new in pieces"},
        {{}, true, "new in pieces"},
        {{}, false, ""},
    };
    for (const auto &c : cases) {
        int written = 0;
        const bool replaced = fw::replaceFileWith(
            path,
            [&](const std::function<bool(QByteArrayView)> &write) {
                for (const QByteArray &p : c.pieces)
                    written += write(p) ? 1 : 0;
                return !c.giveUp;
            },
            &why);
        EXPECT_EQ(replaced, !c.giveUp);
        EXPECT_EQ(written, c.pieces.size());
        EXPECT_TRUE(why.isEmpty()) << qPrintable(why);
        EXPECT_EQ(nativeBytesOf(name), c.after);
        EXPECT_EQ(entriesIn(dir.path()), 1);
    }
    ::unlink(name.constData());
}

// A file put only where nothing is: made when the name is free, never over what another
// program put there while it was being written (taken, and nothing left beside it).
TEST(FilePath, AFileMadeWhereNothingIsNeverWritesOverOneThatAppeared)
{
    QTemporaryDir dir;
    const QByteArray name = QFile::encodeName(dir.path()) + "/new\xfe.qlm";
    const QString path = fw::pathFromNative(name);
    const auto makeWith = [&](const QByteArray &bytes, const std::function<void()> &meanwhile, bool *taken,
                              QString *why) {
        return fw::replaceFileWith(
            path,
            [&](const std::function<bool(QByteArrayView)> &write) {
                const bool written = write(bytes);
                meanwhile();
                return written;
            },
            why, fw::Placement::WhereNothingIs, taken);
    };
    bool taken = true;
    QString why;
    const std::function<void()> nothing = [] {};
    ASSERT_TRUE(makeWith("mine", nothing, &taken, &why)) << qPrintable(why);
    EXPECT_FALSE(taken);
    EXPECT_EQ(nativeBytesOf(name), QByteArray("mine"));
    ::unlink(name.constData());
    // Another program makes the file while this one is written.
    EXPECT_FALSE(makeWith(
        "mine again", [&] { ASSERT_TRUE(fw::replaceFile(path, "theirs", nullptr)); }, &taken, &why));
    EXPECT_TRUE(taken);
    EXPECT_EQ(nativeBytesOf(name), QByteArray("theirs"));
    EXPECT_EQ(entriesIn(dir.path()), 1);
    ::unlink(name.constData());
}

// A folder that takes no new file (here by the seam, which stops root as well) is named as the
// reason, and the file there is left as it was.
TEST(FilePath, AFolderThatTakesNoNewFileIsNamedAndItsFileLeftAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("doc.qlm"));
    QString why;
    ASSERT_TRUE(fw::replaceFile(path, "old", &why)) << qPrintable(why);
    fw::refuseNewFilesIn(dir.path(), EROFS);
    const bool replaced = fw::replaceFile(path, "new", &why);
    fw::refuseNewFilesIn(QString(), 0);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(why, QStringLiteral("フォルダ「%1」に新しいファイルを作れません。\n書き込みできないディスクです。").arg(dir.path()));
    EXPECT_EQ(nativeBytesOf(QFile::encodeName(path)), QByteArray("old"));
    EXPECT_EQ(entriesIn(dir.path()), 1);
}

TEST(FilePath, AFileIdentityChangesWithEveryNewVersion)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.qlm"));
    EXPECT_FALSE(fw::fileIdentity(path).known);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("one");
    f.close();
    const fw::FileIdentity one = fw::fileIdentity(path);
    ASSERT_TRUE(one.known);
    EXPECT_EQ(one, fw::fileIdentity(path));
    EXPECT_EQ(one.size, 3);
    // The same size, written again: the modification time tells it.
    struct timespec later[2] = {{0, UTIME_OMIT}, {one.modifiedNs / 1000000000 + 5, 0}};
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("two");
    f.close();
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), later, 0), 0);
    EXPECT_NE(fw::fileIdentity(path), one);
    // Attributes and access times leave it alone.
    const fw::FileIdentity two = fw::fileIdentity(path);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_EQ(fw::fileIdentity(path), two);
}
