/*
 * Keeps small texts in a file's "user." extended attributes: window positions under numbered
 * names, the type and creator, and the full set of user attributes, so that a file replacing
 * another on saving can be given them back. Every read goes through readAttributeUpTo, which asks
 * for a value's size before fetching it and refuses anything over a bound. Every write is a plain
 * setxattr with no flags, so it adds the attribute or replaces it. Positions are decimal integers
 * joined by TAB, made by formatWPos and read back by parseWPos.
 */
#include "docfile/DocumentFileWPos.h"

#include "docfile/DocumentFile.h"
#include "fw/core/FilePath.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <sys/xattr.h>

namespace docfile {

namespace {
// The most a filesystem keeps in one attribute value (Linux's own limit); a position is far less.
constexpr qsizetype kMaxAttribute = 64 * 1024;
// A position text longer than this reads as nothing. The total caps the bytes of all values
// readUserAttributes gathers from one file.
constexpr qsizetype kMaxPosition = 1024;
constexpr qsizetype kMaxAttributesTotal = 4 * 1024 * 1024;

std::optional<QByteArray> readAttributeUpTo(const QString &path, const QByteArray &name, qsizetype limit)
{
    const QByteArray p = fw::nativePath(path);
    // Asked for its size first, so that a value of any size up to the limit comes whole; a value
    // that grows in between is asked for again.
    for (int tries = 0; tries < 3; ++tries) {
        const ssize_t size = ::getxattr(p.constData(), name.constData(), nullptr, 0);
        // A negative size covers both a missing attribute and a filesystem without attributes. A
        // value over the limit gives nothing rather than a cut-off value.
        if (size < 0 || size > limit)
            return std::nullopt;
        // At least one byte, so the buffer has real room even when the value is empty.
        QByteArray buf(std::max<qsizetype>(size, 1), Qt::Uninitialized);
        const ssize_t n = ::getxattr(p.constData(), name.constData(), buf.data(), size_t(buf.size()));
        if (n >= 0) {
            buf.truncate(n);
            return buf;
        }
        // ERANGE means the value grew between the two calls, so the size is asked for again, three
        // tries in all.
        if (errno != ERANGE)
            return std::nullopt;
    }
    return std::nullopt;
}
} // namespace

QByteArray wposAttributeName(int id)
{
    return "user.quelmo.WPos." + QByteArray::number(id);
}

std::optional<QByteArray> readAttribute(const QString &path, const QByteArray &name)
{
    return readAttributeUpTo(path, name, kMaxAttribute);
}

static bool writeAttribute(const QString &path, const QByteArray &name, const QByteArray &value)
{
    const QByteArray p = fw::nativePath(path);
    return ::setxattr(p.constData(), name.constData(), value.constData(), size_t(value.size()), 0) == 0;
}

std::optional<QByteArray> readWPos(const QString &path, int id)
{
    return readAttributeUpTo(path, wposAttributeName(id), kMaxPosition);
}

bool writeWPos(const QString &path, int id, const QByteArray &text)
{
    return writeAttribute(path, wposAttributeName(id), text);
}

QByteArray formatWPos(const QList<int32_t> &fields)
{
    QByteArray out;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i)
            out += '\t';
        out += QByteArray::number(fields[i]);
    }
    return out;
}

QList<int32_t> parseWPos(const QByteArray &text, int count)
{
    QList<int32_t> out(count, 0);
    const QList<QByteArray> parts = text.split('\t');
    // Fields the text lacks stay 0 and extra parts are ignored: "40\t60" with count 4 gives 40,
    // 60, 0, 0.
    for (int i = 0; i < count && i < parts.size(); ++i)
        out[i] = settingValue(parts[i]);
    return out;
}

QList<std::pair<QByteArray, QByteArray>> readUserAttributes(const QString &path)
{
    QList<std::pair<QByteArray, QByteArray>> out;
    const QByteArray p = fw::nativePath(path);
    const ssize_t size = ::listxattr(p.constData(), nullptr, 0);
    if (size <= 0 || size > 65536)
        return out;
    QByteArray names(size, Qt::Uninitialized);
    const ssize_t n = ::listxattr(p.constData(), names.data(), size_t(names.size()));
    if (n <= 0)
        return out;
    names.truncate(n);
    // Each value whole, up to the filesystem's own limit; all of them together within a bound
    // no real file comes near.
    qsizetype total = 0;
    // The names come NUL-terminated, so the split also yields an empty last name, which the
    // "user." test skips.
    for (const QByteArray &name : names.split('\0')) {
        if (!name.startsWith("user."))
            continue;
        const auto v = readAttribute(path, name);
        // A value that cannot be read, or that would push the total past the bound, is skipped;
        // later, smaller values are still taken.
        if (!v || total + v->size() > kMaxAttributesTotal)
            continue;
        total += v->size();
        out.append({name, *v});
    }
    return out;
}

void writeUserAttributes(const QString &path, const QList<std::pair<QByteArray, QByteArray>> &attrs)
{
    // A value that cannot be written is passed over without notice.
    for (const auto &[name, value] : attrs)
        writeAttribute(path, name, value);
}

bool writeTypeCreator(const QString &path, const QByteArray &type, const QByteArray &creator)
{
    // Both are written even when the first write fails.
    const bool a = writeAttribute(path, "user.quelmo.type", type);
    const bool b = writeAttribute(path, "user.quelmo.creator", creator);
    return a && b;
}

} // namespace docfile
