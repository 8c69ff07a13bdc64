/*
 * Keeps a document's window place and other facts as "user." extended attributes on its file, not
 * in its data. Window places are stored as tab-separated decimal numbers under a name built from
 * an id. readUserAttributes and writeUserAttributes copy every such attribute, so a new file that
 * replaces an old one can take them over.
 */
#include "document/storage/DocumentFileWPos.h"

#include "document/storage/DocumentFile.h"

#include <QFile>

#include <cerrno>
#include <sys/xattr.h>

namespace docfile {

namespace {
// A value longer than this makes getxattr fail, and readAttribute then returns no value.
constexpr qsizetype kMaxAttribute = 1024;
}

QByteArray wposAttributeName(int id)
{
    return "user.quelmo.WPos." + QByteArray::number(id);
}

std::optional<QByteArray> readAttribute(const QString &path, const QByteArray &name)
{
    const QByteArray p = QFile::encodeName(path);
    QByteArray buf(kMaxAttribute, Qt::Uninitialized);
    const ssize_t n = ::getxattr(p.constData(), name.constData(), buf.data(), size_t(buf.size()));
    if (n < 0)
        return std::nullopt;
    buf.truncate(n);
    return buf;
}

static bool writeAttribute(const QString &path, const QByteArray &name, const QByteArray &value)
{
    const QByteArray p = QFile::encodeName(path);
    return ::setxattr(p.constData(), name.constData(), value.constData(), size_t(value.size()), 0) == 0;
}

std::optional<QByteArray> readWPos(const QString &path, int id)
{
    return readAttribute(path, wposAttributeName(id));
}

bool writeWPos(const QString &path, int id, const QByteArray &text)
{
    return writeAttribute(path, wposAttributeName(id), text);
}

// Example: {10, 20, 300, 200} gives "10\t20\t300\t200".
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
    // Fields the text lacks stay 0, fields past count are ignored, and each present part is read
    // through settingValue.
    QList<int32_t> out(count, 0);
    const QList<QByteArray> parts = text.split('\t');
    for (int i = 0; i < count && i < parts.size(); ++i)
        out[i] = settingValue(parts[i]);
    return out;
}

QList<std::pair<QByteArray, QByteArray>> readUserAttributes(const QString &path)
{
    QList<std::pair<QByteArray, QByteArray>> out;
    const QByteArray p = QFile::encodeName(path);
    // A first call with no buffer asks only for the size. No names, an error, or more than 64 KiB
    // gives an empty list.
    const ssize_t size = ::listxattr(p.constData(), nullptr, 0);
    if (size <= 0 || size > 65536)
        return out;
    QByteArray names(size, Qt::Uninitialized);
    const ssize_t n = ::listxattr(p.constData(), names.data(), size_t(names.size()));
    if (n <= 0)
        return out;
    names.truncate(n);
    // The names are NUL-separated. The empty piece after the last NUL fails the prefix test.
    for (const QByteArray &name : names.split('\0')) {
        if (!name.startsWith("user."))
            continue;
        if (const auto v = readAttribute(path, name))
            out.append({name, *v});
    }
    return out;
}

void writeUserAttributes(const QString &path, const QList<std::pair<QByteArray, QByteArray>> &attrs)
{
    // A failure on one attribute is ignored and the rest are still written.
    for (const auto &[name, value] : attrs)
        writeAttribute(path, name, value);
}

bool writeTypeCreator(const QString &path, const QByteArray &type, const QByteArray &creator)
{
    // Both attributes are written even when the first fails; the result is true only if both
    // succeed.
    const bool a = writeAttribute(path, "user.quelmo.type", type);
    const bool b = writeAttribute(path, "user.quelmo.creator", creator);
    return a && b;
}

} // namespace docfile
