#include "fw/core/FilePath.h"

#include "fw/core/SystemText.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {

namespace {

// The length of the well-formed UTF-8 sequence at p (of n bytes left), or 0.
int utf8Length(const uchar *p, qsizetype n)
{
    const uchar b = p[0];
    if (b < 0x80)
        return 1;
    const auto cont = [&](qsizetype i, uchar lo = 0x80, uchar hi = 0xBF) {
        return i < n && p[i] >= lo && p[i] <= hi;
    };
    if (b >= 0xC2 && b <= 0xDF)
        return cont(1) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        const uchar lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
        return cont(1, lo, hi) && cont(2) ? 3 : 0;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        const uchar lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
        return cont(1, lo, hi) && cont(2) && cont(3) ? 4 : 0;
    }
    return 0;
}

constexpr char16_t kEscape = 0xDC00;

bool isEscape(char16_t u)
{
    return u >= kEscape + 0x80 && u <= kEscape + 0xFF;
}

} // namespace

QString pathFromNative(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const qsizetype n = bytes.size();
    QString out;
    qsizetype run = 0; // start of the UTF-8 not yet decoded
    for (qsizetype i = 0; i < n;) {
        const int len = utf8Length(p + i, n - i);
        if (len > 0) {
            i += len;
            continue;
        }
        out += QString::fromUtf8(bytes.sliced(run, i - run));
        out += QChar(char16_t(kEscape + p[i]));
        run = ++i;
    }
    if (run == 0)
        return QString::fromUtf8(bytes);
    out += QString::fromUtf8(bytes.sliced(run));
    return out;
}

QByteArray nativePath(const QString &path)
{
    QByteArray out;
    qsizetype run = 0;
    const qsizetype n = path.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = path[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(path[i + 1].unicode())) {
            ++i; // a pair: a character of its own
            continue;
        }
        if (!isEscape(u))
            continue;
        out += QStringView(path).sliced(run, i - run).toUtf8();
        out += char(u - kEscape);
        run = i + 1;
    }
    if (run == 0)
        return path.toUtf8();
    out += QStringView(path).sliced(run).toUtf8();
    return out;
}

bool isQtPath(const QString &path)
{
    return nativePath(path) == path.toUtf8();
}

bool pathExists(const QString &path)
{
    struct stat st {};
    return !path.isEmpty() && ::stat(nativePath(path).constData(), &st) == 0;
}

QString folderTakesNoNewFile(const QString &folder, const QString &reason)
{
    const QString named = QStringLiteral("フォルダ「%1」に新しいファイルを作れません。").arg(folder);
    return reason.isEmpty() ? named : named + QLatin1Char('\n') + reason;
}

#ifndef QUELMO_WITHOUT_TEST_HOOKS
namespace {

struct RefusedFolder {
    QString folder;
    int error = 0;
};

RefusedFolder &refusedFolder()
{
    static RefusedFolder refused;
    return refused;
}

} // namespace

int newFileRefusal(const QString &folder)
{
    const RefusedFolder &r = refusedFolder();
    return !r.folder.isEmpty() && QDir::cleanPath(folder) == QDir::cleanPath(r.folder) ? r.error : 0;
}

void refuseNewFilesIn(const QString &folder, int error)
{
    refusedFolder() = RefusedFolder{folder, error};
}
#endif

namespace {

// Puts the whole new file temp under name only while nothing is there: as one step where the
// file system can (renameat2), else by a second name for it (a hard link), which the system
// makes only where none is; on a file system without either, the name is taken first by an
// empty file made only where none is, then the new file renamed over it. 0, or the error.
int placeWhereNothingIs(int dir, const char *temp, const char *name)
{
    if (::renameat2(dir, temp, dir, name, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    if (::linkat(dir, temp, dir, name, 0) == 0) {
        ::unlinkat(dir, temp, 0);
        return 0;
    }
    if (errno != EPERM && errno != ENOTSUP)
        return errno;
    const int held = ::openat(dir, name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (held < 0)
        return errno;
    ::close(held);
    return ::renameat(dir, temp, dir, name) == 0 ? 0 : errno;
}

} // namespace

#ifndef QUELMO_WITHOUT_TEST_HOOKS
bool replaceFile(const QString &path, const QByteArray &bytes, QString *why)
{
    return replaceFileWith(
        path, [&bytes](const std::function<bool(QByteArrayView)> &write) { return write(QByteArrayView(bytes)); },
        why);
}
#endif

bool replaceFileWith(const QString &path, const std::function<bool(const std::function<bool(QByteArrayView)> &)> &make,
                     QString *why, Placement placement, bool *taken)
{
    if (why)
        why->clear();
    if (taken)
        *taken = false;
    const QByteArray target = nativePath(path);
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? target.left(slash) : slash == 0 ? QByteArray("/") : QByteArray(".");
    const QByteArray name = target.mid(slash + 1);
    const auto fail = [why](int error) {
        if (why)
            *why = errnoReason(error);
        return false;
    };
    const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return fail(errno);
    struct stat old {};
    const mode_t mode = ::fstatat(dir, name.constData(), &old, 0) == 0 ? (old.st_mode & 07777) : 0666;
    // A name of plain letters beside the file, which no one else picks. Where none can be made,
    // the save stops here: the file is never written over in place, where a stop half-way
    // would leave neither version.
    const QByteArray temp = "." + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".qlm-new";
    const int refused = newFileRefusal(pathFromNative(folder));
    const int fd = refused ? -1 : ::openat(dir, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        const int e = refused ? refused : errno;
        ::close(dir);
        if (why)
            *why = folderTakesNoNewFile(pathFromNative(folder), errnoReason(e));
        return false;
    }
    int error = 0;
    QString reason;
    bool made = false;
    // The mode asked for at creation is cut by the umask; the old file's is what counts.
    if (old.st_mode != 0 && ::fchmod(fd, mode) != 0)
        error = errno;
    {
        // The pieces are written behind, while make makes the next one; the feed's last step
        // syncs the file.
        QFile file;
        if (!error && !file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
            error = EBADF;
        DiskFeed feed(file, DiskFeed::Behind);
        bool failed = error != 0;
        const auto write = [&](QByteArrayView bytes) {
            failed = failed || !feed.write(bytes, &reason);
            return !failed;
        };
        made = !failed && make(write);
        if (made && !failed && !feed.finish(&reason))
            failed = true;
        feed.stop();
        if (failed && !error)
            error = -1; // the reason is the feed's
    }
    if (::close(fd) != 0 && !error)
        error = errno;
    if (made && !error) {
        if (placement == Placement::Replace)
            error = ::renameat(dir, temp.constData(), dir, name.constData()) == 0 ? 0 : errno;
        else
            error = placeWhereNothingIs(dir, temp.constData(), name.constData());
        if (error == EEXIST && placement == Placement::WhereNothingIs && taken)
            *taken = true;
    }
    if (error || !made)
        ::unlinkat(dir, temp.constData(), 0);
    ::close(dir);
    if (error == -1) {
        if (why)
            *why = reason;
        return false;
    }
    return error ? fail(error) : made;
}

} // namespace fw
