#include "fw/core/FilePath.h"

#include "fw/core/SystemText.h"

#include <QRandomGenerator>

#include <cerrno>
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

bool replaceFile(const QString &path, const QByteArray &bytes, QString *why)
{
    return replaceFileWith(
        path, [&bytes](const std::function<bool(QByteArrayView)> &write) { return write(QByteArrayView(bytes)); },
        why);
}

bool replaceFileWith(const QString &path, const std::function<bool(const std::function<bool(QByteArrayView)> &)> &make,
                     QString *why)
{
    if (why)
        why->clear();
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
    // A name of plain letters beside the file, which no one else picks.
    const QByteArray temp = "." + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + ".qlm-new";
    const int fd = ::openat(dir, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
        const int e = errno;
        ::close(dir);
        return fail(e);
    }
    int error = 0;
    qint64 at = 0;
    DiskWriteback back(fd);
    const auto write = [&](QByteArrayView bytes) {
        for (qsizetype done = 0; done < bytes.size() && !error;) {
            const ssize_t n = ::write(fd, bytes.data() + done, size_t(bytes.size() - done));
            if (n < 0 && errno != EINTR)
                error = errno;
            else if (n == 0)
                error = ENOSPC;
            else if (n > 0)
                done += n;
        }
        // Each large piece goes on to the disk as it comes, so that the final sync has little left.
        at += bytes.size();
        if (!error)
            back.written(at);
        return error == 0;
    };
    const bool made = make(write);
    // The mode asked for at creation is cut by the umask; the old file's is what counts.
    if (made && !error && old.st_mode != 0 && ::fchmod(fd, mode) != 0)
        error = errno;
    if (made && !error && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    if (made && !error && ::renameat(dir, temp.constData(), dir, name.constData()) != 0)
        error = errno;
    if (error || !made)
        ::unlinkat(dir, temp.constData(), 0);
    ::close(dir);
    return error ? fail(error) : made;
}

} // namespace fw
