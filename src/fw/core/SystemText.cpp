#include "fw/core/SystemText.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QTranslator>
#include <algorithm>
#include <cerrno>
#include <clocale>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <fcntl.h>
#include <cstring>
#include <locale.h>
#include <string.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcFiles, "quelmo.files")

namespace fw {

namespace {

struct Reason {
    int error;
    const char *text;
};

// The failures a user meets when saving or reading a file.
const Reason kReasons[] = {
    {EACCES, "アクセス権がありません。"},
    {EPERM, "この操作は許可されていません。"},
    {ENOENT, "ファイルまたはフォルダが見つかりません。"},
    {ENOTDIR, "パスの途中にフォルダでないものがあります。"},
    {EISDIR, "フォルダが指定されています。"},
    {EEXIST, "同じ名前のファイルがすでにあります。"},
    {ENOSPC, "ディスクの空き容量が足りません。"},
    {EDQUOT, "ディスクの使用量の上限を超えました。"},
    {EROFS, "書き込みできないディスクです。"},
    {EFBIG, "ファイルが大きすぎます。"},
    {ENAMETOOLONG, "ファイル名が長すぎます。"},
    {EMFILE, "開いているファイルが多すぎます。"},
    {ENFILE, "開いているファイルが多すぎます。"},
    {EBUSY, "ファイルが使用中です。"},
    {ETXTBSY, "ファイルが使用中です。"},
    {EIO, "入出力エラーが起きました。"},
    {EXDEV, "別のディスクへは移動できません。"},
    {EINVAL, "ファイル名が正しくありません。"},
};

QString kindReason(QFileDevice::FileError kind)
{
    switch (kind) {
    case QFileDevice::ReadError: return QStringLiteral("ファイルを読み込めませんでした。");
    case QFileDevice::WriteError: return QStringLiteral("ファイルに書き込めませんでした。");
    case QFileDevice::OpenError: return QStringLiteral("ファイルを開けませんでした。");
    case QFileDevice::PermissionsError: return QStringLiteral("アクセス権がありません。");
    case QFileDevice::RenameError: return QStringLiteral("ファイルを置き換えられませんでした。");
    case QFileDevice::RemoveError: return QStringLiteral("ファイルを削除できませんでした。");
    case QFileDevice::CopyError: return QStringLiteral("ファイルをコピーできませんでした。");
    case QFileDevice::ResizeError: return QStringLiteral("ファイルの大きさを変えられませんでした。");
    case QFileDevice::AbortError: return QStringLiteral("操作が中止されました。");
    case QFileDevice::TimeOutError: return QStringLiteral("時間切れになりました。");
    case QFileDevice::NoError:
    case QFileDevice::PositionError:
    case QFileDevice::FatalError:
    case QFileDevice::ResourceError:
    case QFileDevice::UnspecifiedError: break;
    }
    return QStringLiteral("原因不明のエラーが起きました。");
}

// Texts of Qt's print dialog that its Japanese catalogue leaves in English (they came with Qt 6).
// Installed after the catalogue, so it is asked first; anything it lacks goes on to the catalogue.
class MissingQtTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        static const struct {
            const char *context, *source, *text;
        } kTexts[] = {
            {"QPrintSettingsOutput", "Pages", "ページ指定"},
            {"QPrintSettingsOutput", "Double Sided Printing", "両面印刷"},
            {"QPrintSettingsOutput", "Off", "片面"},
            {"QPrintSettingsOutput", "Long side binding", "長辺とじ"},
            {"QPrintSettingsOutput", "Short side binding", "短辺とじ"},
            {"QPrintPropertiesWidget", "Advanced", "詳細設定"},
        };
        if (!context || !source)
            return QString();
        for (const auto &t : kTexts)
            if (std::strcmp(context, t.context) == 0 && std::strcmp(source, t.source) == 0)
                return QString::fromUtf8(t.text);
        return QString();
    }
};

} // namespace

bool installQtTranslation()
{
    static QTranslator *translator = nullptr;
    if (translator)
        return true;
    auto *t = new QTranslator(QCoreApplication::instance());
    // The program speaks Japanese whatever the user's locale, so the catalogue is named outright.
    if (!t->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qCWarning(lcFiles) << "Qt's Japanese translation not found in"
                           << QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    QCoreApplication::installTranslator(new MissingQtTexts(QCoreApplication::instance()));
    translator = t;
    return true;
}

QString errnoReason(int error)
{
    for (const Reason &r : kReasons)
        if (r.error == error)
            return QString::fromUtf8(r.text);
    return QString();
}

QString fileErrorReason(QFileDevice::FileError kind, const QString &systemText)
{
    if (!systemText.isEmpty())
        qCWarning(lcFiles).noquote() << "file error" << int(kind) << systemText;
    // Qt words the reason as strerror does in the user's language, or, for the commonest ones,
    // in its own English words or their translation: all three are known here.
    // (strerror_l with the C locale is no way to the English words: once a process has set a
    // Japanese locale, glibc's message catalogue still answers in Japanese.)
    for (const Reason &r : kReasons) {
        const QString local = QString::fromLocal8Bit(std::strerror(r.error));
        const char *source = ::strerrordesc_np(r.error);
        if (!source)
            continue;
        if (systemText.contains(local, Qt::CaseInsensitive) ||
            systemText.contains(QLatin1String(source), Qt::CaseInsensitive) ||
            systemText == QCoreApplication::translate("QIODevice", source))
            return QString::fromUtf8(r.text);
    }
    return kindReason(kind);
}

QString fileErrorReason(const QFileDevice &file)
{
    return fileErrorReason(file.error(), file.errorString());
}

namespace {

bool failWith(QString *reason, const QString &why)
{
    if (reason)
        *reason = why;
    return false;
}

QString writeFailure(const QFileDevice &f)
{
    return f.error() != QFileDevice::NoError ? fileErrorReason(f) : kindReason(QFileDevice::WriteError);
}

// The bytes whole into f, not yet synced. A write the system cuts short (what fits of a buffer on
// a full disk) names no reason; a second try at the rest gets it from the system (or, the trouble
// gone, goes on).
bool writeAll(QFileDevice &f, QByteArrayView bytes, QString *reason)
{
    for (qint64 done = 0; done < bytes.size();) {
        qint64 n = f.write(bytes.data() + done, bytes.size() - done);
        if (n <= 0 && f.flush())
            n = f.write(bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return failWith(reason, writeFailure(f));
        done += n;
    }
    return true;
}

// What f holds flushed and synced onto its disk.
bool syncAll(QFileDevice &f, QString *reason)
{
    if (!f.flush() && !f.flush())
        return failWith(reason, writeFailure(f));
    if (f.handle() >= 0 && ::fsync(f.handle()) != 0 && errno != EINVAL && errno != EROFS) {
        const int error = errno;
        qCWarning(lcFiles).noquote() << "fsync failed:" << std::strerror(error);
        const QString why = errnoReason(error);
        return failWith(reason, why.isEmpty() ? kindReason(QFileDevice::WriteError) : why);
    }
    return true;
}

} // namespace

bool writeFully(QFileDevice &f, QByteArrayView bytes, QString *reason)
{
    return writeAll(f, bytes, reason) && syncAll(f, reason);
}

void DiskWriteback::written(qint64 end)
{
    if (fd_ < 0 || end - started_ < kDiskPieceBytes)
        return;
    // Errors here are the final sync's to report; a file system without this call writes back on
    // its own.
    (void)::sync_file_range(fd_, started_, end - started_, SYNC_FILE_RANGE_WRITE);
    if (previous_ > waited_) {
        (void)::sync_file_range(fd_, waited_, previous_ - waited_,
                                SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
        waited_ = previous_;
    }
    previous_ = started_;
    started_ = end;
}

// The thread of a feed that writes behind its caller: one piece at a time, straight into the file
// (its Qt buffer was emptied first), each going on to the disk as it comes.
struct DiskFeed::Writer {
    int fd = -1;
    DiskWriteback back;
    std::mutex m;
    std::condition_variable moved;
    std::vector<char> piece; // the piece being written, or given to be: its first `size` bytes
    qsizetype size = 0;
    bool given = false; // piece waits to be written or is being written
    bool ending = false;
    int error = 0; // the first failure's errno
    std::thread thread;

    void run()
    {
        qint64 at = ::lseek(fd, 0, SEEK_CUR);
        std::unique_lock lock(m);
        for (;;) {
            moved.wait(lock, [this] { return given || ending; });
            if (!given)
                return;
            const bool failed = error != 0;
            lock.unlock();
            int e = 0;
            for (qsizetype done = 0; !failed && done < size && !e;) {
                const ssize_t n = ::write(fd, piece.data() + done, size_t(size - done));
                if (n < 0 && errno != EINTR)
                    e = errno;
                else if (n == 0)
                    e = ENOSPC;
                else if (n > 0)
                    done += n;
            }
            if (!failed && !e && at >= 0) {
                at += size;
                back.written(at);
            }
            lock.lock();
            if (e && !error)
                error = e;
            given = false;
            moved.notify_all();
        }
    }
};

DiskFeed::DiskFeed(QFileDevice &f, Mode mode) : f_(f), back_(f.handle(), f.isSequential() ? 0 : f.pos())
{
    // Behind: the file's own buffer is emptied and the thread writes to its handle.
    if (mode != Behind || f.handle() < 0 || !f.flush())
        return;
    auto w = std::make_unique<Writer>();
    w->fd = f.handle();
    w->back = back_;
    try {
        Writer *raw = w.get();
        w->thread = std::thread([raw] { raw->run(); });
    } catch (const std::system_error &) {
        return; // no thread: written here
    } catch (const std::bad_alloc &) {
        return; // no room for the thread: written here
    }
    writer_ = std::move(w);
}

DiskFeed::~DiskFeed()
{
    stop();
}

bool DiskFeed::wait(QString *reason)
{
    std::unique_lock lock(writer_->m);
    writer_->moved.wait(lock, [this] { return !writer_->given; });
    if (!writer_->error)
        return true;
    const QString why = errnoReason(writer_->error);
    return failWith(reason, why.isEmpty() ? kindReason(QFileDevice::WriteError) : why);
}

bool DiskFeed::write(QByteArrayView bytes, QString *reason)
{
    if (writer_) {
        if (!wait(reason))
            return false;
        // The thread stands still now: the piece is its to take once given. Its room is taken at
        // the first piece's size with a little over (pieces end where a row does) and stays for
        // the next ones: the feed holds one piece beside its caller's, not a megabyte taken ahead.
        std::vector<char> &piece = writer_->piece;
        if (piece.capacity() < size_t(bytes.size()))
            piece.reserve(size_t(bytes.size() + bytes.size() / 16));
        piece.assign(bytes.data(), bytes.data() + bytes.size());
        give(bytes.size());
        return true;
    }
    if (!writeAll(f_, bytes, reason))
        return false;
    sincePush_ += bytes.size();
    if (sincePush_ >= kDiskPieceBytes && !f_.isSequential()) {
        if (!f_.flush())
            return failWith(reason, writeFailure(f_));
        back_.written(f_.pos());
        sincePush_ = 0;
    }
    return true;
}

bool DiskFeed::write(std::vector<char> &buffer, qsizetype size, QString *reason)
{
    size = std::clamp<qsizetype>(size, 0, qsizetype(buffer.size()));
    if (!writer_)
        return write(QByteArrayView(buffer.data(), size), reason);
    if (!wait(reason))
        return false;
    writer_->piece.swap(buffer);
    give(size);
    return true;
}

void DiskFeed::give(qsizetype size)
{
    std::lock_guard lock(writer_->m);
    writer_->size = size;
    writer_->given = true;
    writer_->moved.notify_all();
}

bool DiskFeed::finish(QString *reason)
{
    if (writer_) {
        const bool written = wait(reason);
        stop();
        if (!written)
            return false;
    }
    return syncAll(f_, reason);
}

void DiskFeed::stop()
{
    if (!writer_)
        return;
    {
        std::lock_guard lock(writer_->m);
        writer_->ending = true;
        writer_->moved.notify_all();
    }
    writer_->thread.join();
    writer_.reset();
}

bool writeFully(QFileDevice &f, QByteArrayView bytes, QString *reason,
                const std::function<bool(qint64 done, qint64 total)> &goOn)
{
    const qint64 total = bytes.size();
    if (total == 0)
        return writeFully(f, bytes, reason);
    for (qint64 done = 0; done < total;) {
        const qint64 n = std::min(kDiskPieceBytes, total - done);
        if (!writeFully(f, bytes.sliced(done, n), reason))
            return false;
        done += n;
        if (goOn && !goOn(done, total))
            return false;
    }
    return true;
}

} // namespace fw
