#pragma once
// The import's first road, kept only to check the one that runs: every line its own string, each
// line rewritten whole by the tokeniser, cut with QString::split, and every field cleaned on its
// own. Slow and plain, and so easy to trust; forEachLine and FieldSplitter must give the same.
#include "exchange/ImportRules.h"

#include <QString>
#include <QStringList>

namespace importoracle {

// The lines of a decoded text: split at CR LF, LF or CR; a final line break adds no line, and
// the empty text is one empty line.
inline QStringList lines(const QString &text)
{
    QStringList out;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        if (ch == u'\r' || ch == u'\n') {
            out.append(text.mid(start, i - start));
            if (ch == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n || out.isEmpty())
        out.append(text.mid(start));
    return out;
}

// A rewritten line cut at every occurrence of the delimiter; the empty text has no field.
inline QStringList cut(const QString &text, const QString &delimiter)
{
    if (text.isEmpty())
        return {};
    if (delimiter.isEmpty())
        return {text};
    return text.split(delimiter, Qt::KeepEmptyParts);
}

// The cleaned fields of one line under the import options.
inline QStringList fields(const QString &line, const exchange::ImportOptions &o)
{
    QString delimiter;
    const QString normal =
        exchange::gReduceSpace(line, exchange::separatorFlags(o.sepCode), delimiter, o.backslashComma);
    QStringList out;
    for (const QString &f : cut(normal, delimiter))
        out << exchange::LoadFileTextCSV(f, o);
    return out;
}

// The rows of a whole decoded text when quoted fields are read whole (readsQuotedFields), read
// in one plain walk over the text: a field that starts with a double quote whose closing quote
// (the first lone one, wherever it lies) is followed by the separator, a line break or the end
// is the text between its quotes, each pair one quote; any other field runs to the next
// separator or line break and is cleaned as the first road cleans it. A row ends at a line
// break outside quoted fields; a final line break adds no row, and the empty text is one row
// without fields.
inline QList<QStringList> quotedRows(const QString &text, const exchange::ImportOptions &o)
{
    const QChar sep = o.sepCode == -2 ? QChar(u'\t') : QChar(u',');
    const auto lineBreak = [](QChar c) { return c == u'\r' || c == u'\n'; };
    const auto escape = [](QChar c) { return c == u'\\' || c == QChar(0xA5) || c == QChar(0xFF3C); };
    QList<QStringList> rows;
    const qsizetype n = text.size();
    qsizetype i = text.startsWith(QChar(0xFEFF)) ? 1 : 0;
    if (i >= n) {
        rows.append(QStringList());
        return rows;
    }
    while (i < n) {
        QStringList fields;
        if (!lineBreak(text.at(i))) {
            for (;;) {
                qsizetype end = -1;
                if (i < n && text.at(i) == u'"') {
                    qsizetype q = i + 1;
                    for (; q < n; ++q) {
                        if (text.at(q) != u'"')
                            continue;
                        if (q + 1 < n && text.at(q + 1) == u'"') {
                            ++q;
                            continue;
                        }
                        break;
                    }
                    if (q < n && (q + 1 == n || text.at(q + 1) == sep || lineBreak(text.at(q + 1)))) {
                        fields << text.mid(i + 1, q - i - 1).replace(QStringLiteral("\"\""), QStringLiteral("\""));
                        end = q + 1;
                    }
                }
                if (end < 0) {
                    end = i;
                    while (end < n && !lineBreak(text.at(end)) &&
                           !(text.at(end) == sep &&
                             !(o.backslashComma && sep == u',' && end > i && escape(text.at(end - 1)))))
                        ++end;
                    const QString field = text.mid(i, end - i);
                    fields << exchange::LoadFileTextCSV(o.backslashComma ? exchange::gReduceSpaceES(field) : field, o);
                }
                i = end;
                if (i < n && text.at(i) == sep) {
                    ++i;
                    continue;
                }
                break;
            }
        }
        rows.append(fields);
        if (i < n && text.at(i) == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
            ++i;
        ++i;
    }
    return rows;
}

} // namespace importoracle
