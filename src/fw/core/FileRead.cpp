#include "fw/core/FileRead.h"

#include "fw/core/FilePath.h"
#include "fw/core/SystemText.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {

namespace {
qint64 g_limit = kDefaultFileReadLimit;
// Small enough that a cancel is heard within a moment and that a reader decoding the pieces as
// they come holds little beside its result (a piece and its text: a few megabytes), large enough
// that reading costs what the disk costs.
constexpr qint64 kPiece = qint64(1) << 20;

FileBytes refused(FileBytes::Status s, const QString &reason)
{
    FileBytes r;
    r.status = s;
    r.reason = reason;
    return r;
}

QString notRegular()
{
    return notRegularReason();
}

QString tooBig()
{
    return QStringLiteral("ファイルが大きすぎます（読み込めるのは %1 までです）。").arg(byteCountText(fileReadLimit()));
}

QString reasonOf(int error)
{
    const QString r = errnoReason(error);
    return r.isEmpty() ? QStringLiteral("ファイルを読めませんでした。") : r;
}
} // namespace

QString notRegularReason()
{
    return QStringLiteral("通常のファイルではありません（デバイスやパイプなどは読み込めません）。");
}

bool isNonRegularFile(const QString &path)
{
    struct stat st {};
    return !path.isEmpty() && ::stat(fw::nativePath(path).constData(), &st) == 0 && !S_ISREG(st.st_mode);
}

qint64 fileReadLimit()
{
    return g_limit;
}

#ifndef QUELMO_WITHOUT_TEST_HOOKS
void setFileReadLimit(qint64 bytes)
{
    g_limit = std::max<qint64>(bytes, 1);
}
#endif

QString byteCountText(qint64 bytes)
{
    if (bytes >= (qint64(1) << 20) && bytes % (qint64(1) << 20) == 0)
        return QStringLiteral("%1 MB").arg(bytes >> 20);
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QStringLiteral("%1 KB").arg(bytes >> 10);
    return QStringLiteral("%1 バイト").arg(bytes);
}

FileBytes openRegularFile(const QString &path, QFile &f, qint64 *size)
{
    const QByteArray name = fw::nativePath(path);
    // Looked at before it is opened: opening a pipe waits for a writer, and opening some devices
    // does something by itself.
    struct stat st {};
    if (path.isEmpty() || ::stat(name.constData(), &st) != 0)
        return refused(FileBytes::CannotOpen, reasonOf(path.isEmpty() ? ENOENT : errno));
    if (!S_ISREG(st.st_mode))
        return refused(FileBytes::NotRegular, notRegular());
    // Opened without waiting, and looked at again: the name may stand for something else by now.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return refused(FileBytes::CannotOpen, reasonOf(errno));
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return refused(FileBytes::NotRegular, notRegular());
    }
    if (!f.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return refused(FileBytes::CannotOpen, fileErrorReason(f));
    }
    if (size)
        *size = st.st_size;
    return FileBytes{};
}

FileBytes readRegularFilePieces(const QString &path,
                                const std::function<bool(QByteArrayView, qint64, qint64)> &take)
{
    QFile f;
    qint64 size = 0;
    if (FileBytes opened = openRegularFile(path, f, &size); !opened.ok())
        return opened;
    const qint64 limit = fileReadLimit();
    if (size > limit)
        return refused(FileBytes::TooBig, tooBig());
    const qint64 total = std::min<qint64>(size, limit);
    if (!take({}, 0, total))
        return refused(FileBytes::Cancelled, QString());
    // One piece's room, used again for every piece.
    QByteArray piece(std::min(kPiece, std::max<qint64>(total, 1)), Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        // Past the size the file had: the end, or a file that grows, up to the limit and one byte.
        const qint64 want = std::min<qint64>(piece.size(), limit + 1 - done);
        const qint64 got = f.read(piece.data(), want);
        if (got < 0)
            return refused(FileBytes::Failed, fileErrorReason(f));
        if (got == 0)
            break;
        done += got;
        if (done > limit)
            return refused(FileBytes::TooBig, tooBig());
        if (!take(QByteArrayView(piece.constData(), got), done, std::max(total, done)))
            return refused(FileBytes::Cancelled, QString());
    }
    return FileBytes{};
}

namespace {
FileIdentity identityOf(const struct stat &st)
{
    FileIdentity id;
    id.known = true;
    id.device = quint64(st.st_dev);
    id.inode = quint64(st.st_ino);
    id.size = qint64(st.st_size);
    id.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return id;
}
} // namespace

FileIdentity fileIdentity(const QString &path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(fw::nativePath(path).constData(), &st) != 0)
        return {};
    return identityOf(st);
}

FileIdentity fileIdentity(const QFile &open)
{
    struct stat st {};
    if (open.handle() < 0 || ::fstat(open.handle(), &st) != 0)
        return {};
    return identityOf(st);
}

FileBytes readRegularFile(const QString &path, const std::function<bool(qint64, qint64)> &progress)
{
    // The pieces go into room reserved for what the size promises, so the bytes are held once.
    QByteArray bytes;
    FileBytes r = readRegularFilePieces(path, [&](QByteArrayView piece, qint64 done, qint64 total) {
        if (piece.isEmpty())
            bytes.reserve(total);
        else
            bytes.append(piece);
        return !progress || progress(done, total);
    });
    if (r.ok())
        r.bytes = std::move(bytes);
    return r;
}

} // namespace fw
